#pragma once

// The files the program keeps in its data folder, relative to the current directory.

// The subscribers, and the copy that takes the data file's place in one step.
inline constexpr char kDataFileName[] = "abonent";
inline constexpr char kCopyFileName[] = "copf";
// The rollback journal of a change made in place (see DurableFile.h).
inline constexpr char kJournalFileName[] = "abonent-journal";
// Held while the program runs: one program per data folder.
inline constexpr char kLockFileName[] = "abonent.lock";
// Dated copies of the data file: one before the first change of each run and one before each
// delete (see Backups.h). The newest kBackupsKept of them are kept.
inline constexpr char kBackupFolderName[] = "abonent-backups";
inline constexpr int kBackupsKept = 20;
// The appearance settings, and the new settings before they take the file's place.
inline constexpr char kSettingsFileName[] = "NAstroiki";
inline constexpr char kSettingsTempName[] = "NAstroiki.new";

// The payments taken, one line each (UTF-8 CSV), and the new ledger before it takes its name.
inline constexpr char kLedgerFileName[] = "abonent-payments.csv";
inline constexpr char kLedgerTempName[] = "abonent-payments.csv.new";

inline constexpr const char* kDataFolderFiles[] = {
    kDataFileName,     kCopyFileName,     kJournalFileName, kLockFileName,
    kSettingsFileName, kSettingsTempName, kLedgerFileName,  kLedgerTempName};
