// Dated copies of the data file in its backup folder: one before the first change of a run and
// one before every delete, the newest 20 kept, and a change refused when its copy cannot be made.
#include "Backups.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "Records.h"
#include "Rules.h"
#include "SettingsFile.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// 16 December 2026, 08:45 and `second` seconds (past 59 the time runs on to later minutes).
std::tm at(int second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 8 + second / 3600;
    t.tm_min = 45 + second / 60 % 60;
    t.tm_sec = second % 60;
    return t;
}

const TAbonent kNewcomer = makeRecord(u"Гусева Ольга", "89057770011", "15", "900", u"Вкл");

struct BackupTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<SubscriberStore> store;
    int second = 12;

    // A new run of the program: a new store that loads the data file. Its clock moves on a
    // second at every copy.
    void newRun() {
        store = std::make_unique<SubscriberStore>([this] { return at(second++); });
        store->load();
    }

    // A data file of `bytes` and no backup folder, then a new run.
    void startWith(const std::string& bytes) {
        fs::remove_all(kBackupFolderName);
        writeFile(kDataFileName, bytes);
        newRun();
    }

    // The changes as the windows make them: each followed by a reload.
    void add() {
        static_cast<void>(store->add(fieldsOf(kNewcomer)));
        store->load();
    }
    void edit(int pos) {
        static_cast<void>(store->overwrite(pos, store->record(pos), fieldsOf(kNewcomer)));
        store->load();
    }
    void switchOff(int pos) {
        static_cast<void>(store->switchOff(pos, store->record(pos)));
        store->load();
    }
    void remove(int pos) {
        static_cast<void>(store->remove(pos, store->record(pos)));
        store->load();
    }

    static std::vector<std::string> copies() { return backupsOf(kDataFileName, kBackupFolderName); }
    static std::vector<std::string> contents() {
        std::vector<std::string> out;
        for (const std::string& path : copies())
            out.push_back(readFile(path));
        return out;
    }
};

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Each kind of change, as the first of a run: the copy holds the data file as it was before,
// under the name the clock gives; the run's later changes make none.
TEST_F(BackupTest, TheFirstChangeOfARunKeepsTheFileAsItWas) {
    const std::string before = fileOf(numberedRecords(4));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"add", [&] { add(); }},
        {"edit", [&] { edit(2); }},
        {"switch-off", [&] { switchOff(0); }},
        {"delete", [&] { remove(3); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        second = 12;
        startWith(before);
        change();
        ASSERT_NE(readFile(kDataFileName), before);
        EXPECT_EQ(copies(), std::vector<std::string>{"abonent-backups/abonent-2026-12-16-084512"});
        EXPECT_EQ(contents(), std::vector<std::string>{before});

        // The rest of the run changes the file without a copy ...
        add();
        edit(0);
        switchOff(1);
        EXPECT_EQ(copies().size(), 1u);
        // ... and the next run makes one before its first change.
        const std::string atEnd = readFile(kDataFileName);
        newRun();
        edit(1);
        EXPECT_EQ(contents(), (std::vector<std::string>{before, atEnd}));
    }
}

// Every delete keeps the file it replaces: a second name of the old file, which costs no copy.
TEST_F(BackupTest, EveryDeleteKeepsTheFileItReplacesUnderASecondName) {
    auto records = numberedRecords(5);
    startWith(fileOf(records));
    std::vector<std::string> replaced;
    for (int pos : {1, 0, 2}) {
        replaced.push_back(readFile(kDataFileName));
        const ino_t old = inodeOf(kDataFileName);
        remove(pos);
        records.erase(records.begin() + pos);
        ASSERT_EQ(readFile(kDataFileName), fileOf(records));
        EXPECT_EQ(inodeOf(copies().back()), old);
    }
    EXPECT_EQ(contents(), replaced);
    // A delete that finds no such record changes nothing and keeps nothing.
    EXPECT_NE(messageOf([&] { static_cast<void>(store->remove(7, store->record(0))); }), "");
    EXPECT_NE(messageOf([&] { static_cast<void>(store->remove(0, kNewcomer)); }), "");
    EXPECT_EQ(copies().size(), 3u);
}

// Copies made in the same second are numbered, and the newest 20 are kept: the oldest goes
// first, by time and then by number (so "-10" is newer than "-2"); files of other names stay.
TEST_F(BackupTest, TheNewestTwentyCopiesAreKeptAndOtherFilesAreNeverTouched) {
    fs::create_directory(kBackupFolderName);
    const std::vector<std::string> foreign = {"notes.txt",
                                              "abonent-old",
                                              "abonent-2026-12-16",
                                              "abonent-2026-12-16-084500-1",
                                              "abonent-2026-12-16-084500-02",
                                              "abonent-2026-12-16-0845001",
                                              "ABONENT-2026-12-16-084500"};
    for (const std::string& name : foreign)
        writeFile(std::string(kBackupFolderName) + "/" + name, "theirs");

    // Ten copies of one second, then ten of later seconds, as earlier runs left them.
    std::vector<std::string> made;
    for (int n = 1; n <= 10; ++n)
        made.push_back(backupName(kDataFileName, at(0), n));
    for (int s = 1; s <= 10; ++s)
        made.push_back(backupName(kDataFileName, at(s), 1));
    for (const std::string& name : made)
        writeFile(std::string(kBackupFolderName) + "/" + name, name);
    EXPECT_EQ(made[1], "abonent-2026-12-16-084500-2");
    EXPECT_EQ(made[9], "abonent-2026-12-16-084500-10");

    auto records = numberedRecords(4);
    writeFile(kDataFileName, fileOf(records));
    second = 11;
    for (int i = 0; i < 3; ++i) {
        newRun();
        remove(0);
        second = 11; // the same second each time
    }
    made.erase(made.begin(), made.begin() + 3);
    for (const char* suffix : {"", "-2", "-3"})
        made.push_back("abonent-2026-12-16-084511" + std::string(suffix));
    std::vector<std::string> expected;
    for (const std::string& name : made)
        expected.push_back(std::string(kBackupFolderName) + "/" + name);
    EXPECT_EQ(copies(), expected);
    for (const std::string& name : foreign)
        EXPECT_EQ(readFile(std::string(kBackupFolderName) + "/" + name), "theirs") << name;
}

// A copy put back over the data file while the program is closed brings back the subscribers
// of that moment.
TEST_F(BackupTest, ACopyPutBackBringsBackTheSubscribersOfThatMoment) {
    const auto records = numberedRecords(6);
    startWith(fileOf(records));
    edit(4);   // copy 1: the six records as they were
    remove(0); // copy 2: the six with the edit
    newRun();
    add(); // copy 3: five records

    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 3u);
    std::vector<TAbonent> edited = records;
    edited[4] = kNewcomer;
    const std::vector<std::vector<TAbonent>> moments = {
        records, edited, {edited.begin() + 1, edited.end()}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i]);
        fs::copy_file(kept[i], kDataFileName, fs::copy_options::overwrite_existing);
        newRun();
        const auto& moment = moments[i];
        ASSERT_EQ(store->count(), static_cast<int>(moment.size()));
        for (std::size_t r = 0; r < moment.size(); ++r)
            EXPECT_TRUE(sameRecord(store->record(static_cast<int>(r)), moment[r]))
                << "record " << r;
    }
}

// Nothing to keep: no data file, an empty one, and the files that do not hold the subscribers.
TEST_F(BackupTest, NoCopyWhenThereIsNothingToKeepOrTheDataFileDoesNotChange) {
    newRun();
    add(); // the first data file
    add();
    EXPECT_FALSE(fs::exists(kBackupFolderName));

    startWith("");
    add();
    edit(0);
    EXPECT_FALSE(fs::exists(kBackupFolderName));

    newRun();
    static_cast<void>(store->exportTo("export.dat"));
    SettingsFile settings;
    settings.beginSave();
    static_cast<void>(settings.finishSave());
    EXPECT_FALSE(fs::exists(kBackupFolderName));
}

// A copy that cannot be made refuses the change before anything is written, naming the folder
// and the reason; once the cause is gone, the next change makes the copy.
TEST_F(BackupTest, ACopyThatCannotBeMadeRefusesTheChange) {
    const std::string before = fileOf(numberedRecords(3));
    const std::string refusal = cp(u"Не удалось сохранить резервную копию файла данных в папке "
                                   u"«abonent-backups»: ");
    const std::string untouched =
        cp(u". Изменение не записано: файл данных «abonent» остался прежним.");
    // Each fault hits the first call of its kind that the change makes, which is the copy's
    // own: a delete links where the others copy.
    struct Fault {
        const char* name;
        FaultyFileSystem::Op op;
        int err;
        std::u16string reason;
        bool copying;
        bool linking;
    };
    const std::u16string denied = u"нет прав на запись в папку или на чтение файла данных";
    const std::u16string ioError = u"ошибка чтения или записи на диске";
    const std::u16string full = u"на диске не хватает места";
    const Fault faults[] = {
        {"folder not made", FaultyFileSystem::Mkdir, EACCES, denied, true, true},
        {"folder not read", FaultyFileSystem::ListFolder, EMFILE, u"открыто слишком много файлов",
         true, true},
        {"disk full", FaultyFileSystem::Write, ENOSPC, full, true, false},
        {"copy not synced", FaultyFileSystem::Fsync, EIO, ioError, true, false},
        {"copy not named", FaultyFileSystem::Rename, EDQUOT, full, true, false},
        {"link refused", FaultyFileSystem::Link, EACCES, denied, false, true},
        {"folder not synced", FaultyFileSystem::SyncFolder, EIO, ioError, true, true},
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"add", [&] { add(); }},
        {"edit", [&] { edit(1); }},
        {"switch-off", [&] { switchOff(1); }},
        {"delete", [&] { remove(1); }},
    };
    for (const auto& [name, change] : changes) {
        const bool deleting = std::string(name) == "delete";
        for (const Fault& fault : faults) {
            if (!(deleting ? fault.linking : fault.copying))
                continue;
            SCOPED_TRACE(testing::Message() << name << ", " << fault.name);
            startWith(before);
            // The folder is there already, except when making it is the fault.
            if (fault.op != FaultyFileSystem::Mkdir)
                fs::create_directory(kBackupFolderName);
            FaultyFileSystem faulty;
            {
                ScopedFileSystem use(faulty);
                // A folder sync that fails once is tried again; one that fails twice is a fault.
                faulty.failAt(fault.op, 1, fault.err);
                if (fault.op == FaultyFileSystem::SyncFolder)
                    faulty.failFromThenOn();
                EXPECT_EQ(messageOf([&] { change(); }), refusal + cp(fault.reason) + untouched);
                EXPECT_TRUE(faulty.fired());
            }
            EXPECT_EQ(readFile(kDataFileName), before);
            EXPECT_FALSE(fs::exists(kCopyFileName));
            EXPECT_FALSE(fs::exists(kJournalFileName));
            EXPECT_FALSE(fs::exists("abonent-backups/abonent.new"));
            // A copy whose name may not have reached the disk stays; it holds the file too.
            const std::size_t left = copies().size();
            EXPECT_EQ(left, fault.op == FaultyFileSystem::SyncFolder ? 1u : 0u);
            store->load();
            change();
            ASSERT_EQ(copies().size(), left + 1);
            EXPECT_EQ(contents().back(), before);
        }
    }

    // A file where the folder should be is not taken for it.
    fs::remove_all(kBackupFolderName);
    writeFile(kBackupFolderName, "someone's file");
    writeFile(kDataFileName, before);
    newRun();
    EXPECT_EQ(messageOf([&] { add(); }),
              refusal + cp(u"на месте папки лежит файл с тем же именем или имя недопустимо") +
                  untouched);
    EXPECT_EQ(readFile(kDataFileName), before);
    EXPECT_EQ(readFile(kBackupFolderName), "someone's file");
}

// Where the file system cannot give a file a second name, a delete copies it instead.
TEST_F(BackupTest, ADeleteCopiesWhereLinksAreNotPossible) {
    for (int err : {EXDEV, EPERM, EMLINK, EOPNOTSUPP}) {
        SCOPED_TRACE(err);
        const std::string before = fileOf(numberedRecords(3));
        startWith(before);
        FaultyFileSystem faulty;
        ScopedFileSystem use(faulty);
        faulty.failAt(FaultyFileSystem::Link, 1, err);
        remove(0);
        EXPECT_TRUE(faulty.fired());
        EXPECT_EQ(readFile(kDataFileName), before.substr(kAbonentSize));
        EXPECT_EQ(contents(), std::vector<std::string>{before});
    }
}

// A delete whose new file does not take the data file's place leaves no second name of the data
// file in the folder, which the next change would write into: that change makes a real copy.
TEST_F(BackupTest, ADeleteThatFailsLeavesNoSecondNameOfTheDataFile) {
    const std::string before = fileOf(numberedRecords(3));
    startWith(before);
    {
        FaultyFileSystem faulty;
        ScopedFileSystem use(faulty);
        faulty.failAt(FaultyFileSystem::Rename, 1, EIO);
        EXPECT_EQ(runtimeText(messageOf([&] { remove(1); })), "I/O error 1117");
    }
    EXPECT_EQ(readFile(kDataFileName), before);
    EXPECT_TRUE(copies().empty());
    store->load();
    add();
    EXPECT_EQ(contents(), std::vector<std::string>{before});
}

TEST_F(BackupTest, AnExportIsNotWrittenIntoTheBackupFolder) {
    startWith(fileOf(numberedRecords(2)));
    edit(0);
    const std::string copy = copies().at(0);
    const std::string kept = readFile(copy);
    const std::string refusal = cp(u"В папке «abonent-backups» программа хранит резервные копии "
                                   u"файла данных: выберите для выгрузки другую папку.");
    for (const std::string& path :
         {copy, std::string("abonent-backups/new.dat"), std::string("abonent-backups"),
          std::string("./abonent-backups/")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(messageOf([&] { static_cast<void>(store->exportTo(path)); }), refusal);
    }
    EXPECT_EQ(readFile(copy), kept);
    EXPECT_FALSE(fs::exists("abonent-backups/new.dat"));
}
