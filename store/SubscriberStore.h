#pragma once

#include "Backups.h"
#include "DurableFile.h"
#include "SubscriberFields.h"
#include "TAbonent.h"

#include <climits>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most records the table takes: positions and counts are ints, and the grid counts its
// heading row on top of them.
inline constexpr long long kMaxRecords = INT_MAX - 2;

// The subscribers: the data file "abonent" and the records the last load read from it. The data
// file is the truth and the records a copy of it; every change goes to the file, and the caller
// loads it again afterwards. A change picked in the list names its record by its position (0-based,
// in file order) and by the record as the operator saw it: it is made only while the file still
// holds that record there. Before the first change of a run, and before every delete, the data
// file is kept in the backup folder; a change for which that copy cannot be made is refused.
// Every failure is thrown; a change that throws was not made.
class SubscriberStore {
public:
    explicit SubscriberStore(BackupClock clock = localTimeNow);

    enum class LoadResult { Loaded, NoDataFile };

    // Reads the data file; a change that an earlier run left half made is rolled back first.
    // Without a data file nothing changes. The load stops at a record whose two amounts are there
    // but are not both integers: that record is the last one read, and unread() says why the
    // rest is not. A failure on the way keeps the records read before it, and is thrown.
    LoadResult load();

    const std::vector<TAbonent>& records() const { return records_; }
    int count() const { return static_cast<int>(records_.size()); }
    const TAbonent& record(int position) const {
        return records_.at(static_cast<std::size_t>(position));
    }

    // Records of the data file that the last load did not read, and why not (Windows-1251, the
    // run-time's own text: the conversion message for an amount, or the failure's text).
    struct Unread {
        long long records = 0;
        std::string reason;
        bool badAmount = false; // the last record read holds the amount that stopped the load
    };
    const std::optional<Unread>& unread() const { return unread_; }

    // What the last load rolled back of a change an earlier run left half made; it is told once.
    std::optional<UndoneWrite> takeUndoneAtLoad();

    // Whether the records show the data file as it was last read: false before the first load
    // and from a change on until the next, when positions picked in them may no longer be the
    // file's.
    bool current() const { return current_; }

    // Appends a subscriber made of `fields` to the data file; when there is no data file, makes
    // one of the records read before, followed by the new one.
    Durability add(const SubscriberFields& fields);
    // Writes a record made of `fields` over the one at `position`, which must still be `shown`.
    Durability overwrite(int position, const TAbonent& shown, const SubscriberFields& fields);
    // Sets the activity of the record at `position`, which must still be `shown`, to "Выкл":
    // only its length and first four characters change.
    Durability switchOff(int position, const TAbonent& shown);
    // Sets the activity of the record at `position`, which must still be `shown`, to "Вкл".
    Durability switchOn(int position, const TAbonent& shown);
    // Removes the record at `position`, which must still be `shown`. The records that stay are
    // copied to "copf", which then takes the data file's place in one step.
    Durability remove(int position, const TAbonent& shown);

    // Takes a payment of `amount` (the text of its box, an integer as the paid box takes) for
    // the record at `position`, which must still be `shown`: the amount is added to what it has
    // paid, and a line goes to the payments ledger beside the data file; both or neither.
    struct Payment {
        TAbonent after;
        Durability made;
    };
    Payment pay(int position, const TAbonent& shown, const std::string& amount,
                const std::tm& when);

    // Appends records (from a spreadsheet, checked as the dialog's input) to the data file, all
    // or none, after keeping the data file in the backup folder.
    Durability append(const std::vector<TAbonent>& records);

    // The copies in the backup folder, the newest first, and how many records each holds.
    struct Backup {
        std::string path;
        std::tm made{};
        long long records = 0;
    };
    std::vector<Backup> backups() const;
    // Puts the copy at `backupPath` in the data file's place, in one step, after keeping the
    // data file as it is in the backup folder too.
    Durability restore(const std::string& backupPath);

    // Writes the records read to the file at `path` in the data file's format, replacing it
    // whole. Refused onto the program's own files and while the records are not the whole file.
    Durability exportTo(const std::string& path);
    // The records read as a CSV file for spreadsheets, under the same refusals.
    Durability exportCsv(const std::string& path);
    // A document made of the records (a PDF, say) written whole, refused onto the program's own
    // files as an export is.
    Durability exportDocument(const std::string& path, const std::string& bytes);

    // The last record of the data file whose phone equals `phone` byte for byte, if any.
    struct Match {
        int position;
        TAbonent record;
    };
    std::optional<Match> lookUp(std::string_view phone) const;

    // Why no change can be written to the data folder now, in one sentence of the operator's
    // words; nothing when one can.
    std::optional<std::string> whyReadOnly() const;

private:
    void requireWritable() const;
    static void removeLeftovers();
    long long recordsInFile() const;
    TAbonent recordOnDisk(int position, const TAbonent& shown);
    Durability createDataFile(const std::string& bytes);
    Durability appendBytes(const std::string& bytes);
    Durability writeExport(const std::string& path, const std::string& bytes);
    void requireWholeList() const;
    Durability overwriteWith(int position, const TAbonent& rec);
    std::string backUpDataFile(BackupBy how, const std::string& spare = {});
    // Keeps the data file in the backup folder under a second name (a link; `spare` stays even
    // as the oldest copy), then replaces it with `replace`. A replacement that fails takes the
    // link back: the data file keeps its name, and the changes to come would be written into
    // the second name too, which is no copy of it; the run's next change copies it instead.
    Durability replaceKeepingLinkedBackup(const std::function<Durability()>& replace,
                                          const std::string& spare = {});
    void backUpBeforeFirstChange();

    std::vector<TAbonent> records_;
    std::optional<Unread> unread_;
    std::optional<UndoneWrite> undone_;
    bool current_ = false;
    bool backedUp_ = false;
    BackupClock clock_;
};
