// Adding, exporting and overwriting records, each on the record the operator picked.
#include "CpLiteral.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct WriteTest : ::testing::Test {
    TempDir dir;
    SubscriberStore store;
    SubscriberFields fields{cp(u"Новиков Сергей"), "89031112233", "500", "120", cp(u"Вкл")};

    void loadFile(const std::string& bytes) {
        writeFile("abonent", bytes);
        store.load();
    }
};

const std::string kListChanged =
    cp(u"В файле данных на этом месте теперь другая запись: список изменился с тех пор, как он "
       u"был прочитан. Ничего не изменено.");

} // namespace

TEST_F(WriteTest, TheFirstSubscriberMakesTheDataFile) {
    EXPECT_EQ(store.add(fields), Durability::Certain);
    const std::string bytes = readFile("abonent");
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes, bytesOf(recordOf(fields)));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(store.current()) << "the records are read again after a change";
}

TEST_F(WriteTest, AmountsCrossOverIntoTheirFields) {
    store.add(fields);
    const std::string b = readFile("abonent");
    EXPECT_EQ(b.substr(43, 4), std::string("\x03") + "120"); // long-distance charge
    EXPECT_EQ(b.substr(54, 4), std::string("\x03") + "500"); // paid in
}

TEST_F(WriteTest, TextsAreCutToTheirFields) {
    fields.fio = std::string(30, 'N');
    fields.telefon = "123456789012345";
    fields.summaVnes = "-15";
    fields.summaMtr = "";
    fields.aktivnost = cp(u"Подключение временно");
    store.add(fields);
    store.load();
    const TAbonent& r = store.record(0);
    EXPECT_EQ(r.Fio.str(), std::string(30, 'N'));
    EXPECT_EQ(r.Telefon.str(), "12345678901");
    EXPECT_EQ(r.SummaVnes.str(), "-15");
    EXPECT_TRUE(r.SummaMtr.empty());
    EXPECT_EQ(r.Aktivnost.str(), cp(u"Подключени"));
}

TEST_F(WriteTest, AddingAppendsOnlyTheNewRecord) {
    const std::string before = fileOf(numberedRecords(3));
    loadFile(before);
    store.add(fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), 304u);
    EXPECT_EQ(after.substr(0, 228), before);
    EXPECT_EQ(after.substr(228), bytesOf(recordOf(fields)));
}

TEST_F(WriteTest, AddingOverwritesAnIncompleteTail) {
    loadFile(fileOf(numberedRecords(2)) + std::string(30, 'z'));
    store.add(fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), 228u);
    EXPECT_EQ(after.substr(152, 12), std::string("\x0E") + cp(u"Новиков Сер"));
}

// Without a data file, the first subscriber's file holds the records read before it, then the
// new one: a data file taken away while the program runs loses nobody the list showed.
TEST_F(WriteTest, AFirstSubscriberAfterTheDataFileWentKeepsTheListShown) {
    const std::string loaded = fileOf(numberedRecords(3));
    loadFile(loaded);
    std::filesystem::remove("abonent");
    store.add(fields);
    EXPECT_EQ(readFile("abonent"), loaded + bytesOf(recordOf(fields)));
}

TEST_F(WriteTest, ExportWritesExactlyTheLoadedRecords) {
    const std::string loaded = fileOf(numberedRecords(3));
    loadFile(loaded);
    EXPECT_EQ(store.exportTo("copy.dat"), Durability::Certain);
    EXPECT_EQ(readFile("copy.dat"), loaded);
    EXPECT_EQ(store.count(), 3);
    EXPECT_FALSE(std::filesystem::exists("copy.dat.new"));
}

TEST_F(WriteTest, ExportIntoAMissingFolderFails) {
    loadFile(fileOf(numberedRecords(1)));
    const std::string message = messageOf<InOutError>([&] { store.exportTo("no/such/folder/f"); });
    EXPECT_EQ(message, cp(u"Список не выгружен в файл «no/such/folder/f».") + "\nInvalid filename");
}

TEST_F(WriteTest, EditingOverwritesOnlyThatRecord) {
    const std::string before = fileOf(numberedRecords(5));
    loadFile(before);
    store.overwrite(2, store.record(2), fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 152), before.substr(0, 152));
    EXPECT_EQ(after.substr(228), before.substr(228));
    EXPECT_EQ(after.substr(152, 76), bytesOf(recordOf(fields)));
    EXPECT_FALSE(std::filesystem::exists("abonent-journal"));
}

// A change names its record by position and by the record the operator saw there: when the file
// no longer holds that record at that position (another program changed it, a reload failed),
// or there is no record there, nothing is written and the operator is told the list changed.
TEST_F(WriteTest, AChangeOfARecordTheFileNoLongerHoldsThereIsRefused) {
    auto records = numberedRecords(4);
    const std::string before = fileOf(records);
    loadFile(before);
    const TAbonent shown = store.record(2); // service on
    // The same list with two records swapped, as written behind the program's back.
    std::swap(records[2], records[1]);
    const std::string moved = fileOf(records);
    writeFile("abonent", moved);
    const std::pair<const char*, std::function<void(int, const TAbonent&)>> changes[] = {
        {"edit", [&](int p, const TAbonent& s) { store.overwrite(p, s, fields); }},
        {"switch-off", [&](int p, const TAbonent& s) { store.switchOff(p, s); }},
        {"delete", [&](int p, const TAbonent& s) { store.remove(p, s); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        for (int position : {2, -1, 4, 65535}) {
            EXPECT_EQ(messageOf([&] { change(position, shown); }), kListChanged) << position;
            EXPECT_EQ(readFile("abonent"), moved);
            EXPECT_FALSE(std::filesystem::exists("copf"));
        }
        // Where it is now, it is found.
        change(1, shown);
        EXPECT_NE(readFile("abonent"), moved);
        writeFile("abonent", moved);
    }
}

TEST_F(WriteTest, AChangeWithoutADataFileWritesNothing) {
    loadFile(fileOf(numberedRecords(2)));
    const TAbonent shown = store.record(0);
    std::filesystem::rename("abonent", "elsewhere");
    EXPECT_EQ(runtimeText(messageOf([&] { store.overwrite(0, shown, fields); })), "File not found");
    EXPECT_EQ(runtimeText(messageOf([&] { store.switchOff(0, shown); })), "File not found");
    EXPECT_EQ(runtimeText(messageOf([&] { store.remove(0, shown); })), "File not found");
    EXPECT_FALSE(std::filesystem::exists("abonent"));
    EXPECT_FALSE(std::filesystem::exists("copf"));
}

// A change that failed leaves nothing staged: the list is as it was, the export writes it, and
// the same change tried again writes the subscriber once.
TEST_F(WriteTest, AFailedAddLeavesNothingBehindAndCanBeTriedAgain) {
    for (const bool firstSubscriber : {true, false}) {
        SCOPED_TRACE(firstSubscriber ? "first subscriber" : "add");
        std::filesystem::remove("abonent");
        std::filesystem::remove_all("abonent-backups");
        SubscriberStore fresh;
        const std::string loaded = firstSubscriber ? "" : fileOf(numberedRecords(3));
        if (!firstSubscriber)
            writeFile("abonent", loaded);
        fresh.load();
        {
            FaultyFileSystem fs;
            ScopedFileSystem use(fs);
            // The record's own write: after the backup copy and the journal for an add.
            fs.failAt(FaultyFileSystem::Write, firstSubscriber ? 1 : 3, ENOSPC);
            EXPECT_EQ(runtimeText(messageOf<InOutError>([&] { fresh.add(fields); })), "Disk full");
        }
        EXPECT_TRUE(fresh.current());
        if (!firstSubscriber) {
            EXPECT_EQ(readFile("abonent"), loaded);
            fresh.exportTo("copy.dat");
            EXPECT_EQ(readFile("copy.dat"), loaded);
        }
        fresh.add(fields);
        EXPECT_EQ(readFile("abonent"), loaded + bytesOf(recordOf(fields)));
        // The next first subscriber of the run writes only itself.
        if (firstSubscriber) {
            std::filesystem::remove("abonent");
            fresh.add(fields);
            EXPECT_EQ(readFile("abonent"), bytesOf(recordOf(fields)));
        }
    }
}

TEST_F(WriteTest, FailedWritesKeepTheRecordsAlreadyThere) {
    struct Case {
        const char* name;
        FaultyFileSystem::Op op;
        int err;
        bool shortWrite;
    };
    const Case cases[] = {
        {"disk full", FaultyFileSystem::Write, ENOSPC, false},
        {"short write", FaultyFileSystem::Write, 0, true},
        {"I/O error", FaultyFileSystem::Write, EIO, false},
        {"flush", FaultyFileSystem::Fsync, EIO, false},
    };
    const std::string before = fileOf(numberedRecords(3));
    for (const auto& c : cases) {
        // The backup copy's, the journal's and the record's own call of that kind, in turn.
        for (int nth : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", call " << nth);
            for (const bool editing : {false, true}) {
                std::filesystem::remove_all("abonent-backups");
                writeFile("abonent", before);
                SubscriberStore fresh;
                fresh.load();
                FaultyFileSystem fs;
                ScopedFileSystem use(fs);
                if (c.shortWrite)
                    fs.shortWriteAt(nth);
                else
                    fs.failAt(c.op, nth, c.err);
                if (editing)
                    EXPECT_THROW(fresh.overwrite(0, fresh.record(0), fields), AppError);
                else
                    EXPECT_THROW(fresh.add(fields), AppError);
                EXPECT_TRUE(fs.fired());
                EXPECT_EQ(readFile("abonent"), before);
                EXPECT_FALSE(std::filesystem::exists("abonent-journal"));
            }
        }
    }
}

TEST_F(WriteTest, SwitchingOffChangesOnlyTheActivity) {
    auto records = numberedRecords(3);
    // Leftover bytes behind the activity text must survive the write.
    std::memset(records[1].Aktivnost.chars, 0, sizeof records[1].Aktivnost.chars);
    records[1].Aktivnost.assign(cp(u"Вкл абонент"));
    records[1].Aktivnost.assign(cp(u"Вкл"));
    const std::string before = fileOf(records);
    loadFile(before);
    store.switchOff(1, store.record(1));
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= 76 + 65 && i <= 76 + 69)
            continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(after.substr(76 + 65, 5), std::string("\x04\xC2\xFB\xEA\xEB"));
    EXPECT_EQ(after.substr(76 + 70, 6), before.substr(76 + 70, 6));
}

// Every debtor is switched off by its own position, whatever its phone: two records with one
// phone, and records with an empty phone, are each their own.
TEST_F(WriteTest, SwitchOffActsOnThePositionPickedWhateverThePhone) {
    auto records = numberedRecords(6);
    records[1] = makeRecord(u"Должник", "89001112233", "20", "10", u"Вкл");
    records[4] = makeRecord(u"Плательщик", "89001112233", "10", "1000", u"Вкл");
    records[2] = makeRecord(u"Без номера 1", "", "30", "0", u"Вкл");
    records[3] = makeRecord(u"Без номера 2", "", "40", "0", u"Вкл");
    loadFile(fileOf(records));
    for (int position : {1, 3, 2}) {
        store.switchOff(position, store.record(position));
        store.load();
        records[static_cast<std::size_t>(position)].Aktivnost.assign(cp(u"Выкл"));
        EXPECT_EQ(readFile("abonent"), fileOf(records)) << position;
    }
    EXPECT_EQ(store.record(4).Aktivnost.str(), cp(u"Вкл")) << "the payer keeps the service";
}

TEST_F(WriteTest, PhoneLookupFindsTheLastMatch) {
    auto records = numberedRecords(4);
    records[1].Telefon.assign("89990000000");
    records[3].Telefon.assign("89990000000");
    records[3].Fio.assign(cp(u"Второй"));
    loadFile(fileOf(records));
    const auto found = store.lookUp("89990000000");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->position, 3);
    EXPECT_EQ(found->record.Fio.str(), cp(u"Второй"));
    EXPECT_FALSE(store.lookUp("8999000000")) << "a shorter number is another text";
    EXPECT_FALSE(store.lookUp("899900000000")) << "nor is a longer one";
    EXPECT_EQ(store.lookUp("80000000002")->position, 2);
    // The scan goes over every block of a large file.
    loadFile(fileOf(numberedRecords(30000)));
    EXPECT_EQ(store.lookUp("80000029999")->position, 29999);
    EXPECT_EQ(store.lookUp("80000013797")->position, 13797);
}
