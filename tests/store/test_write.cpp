// Adding, exporting, reading back and overwriting records.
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
    MemoryCellTable grid{3, 2};
    MemoryFields fields;

    void SetUp() override {
        fields.Fio = cp(u"Новиков Сергей");
        fields.Telefon = "89031112233";
        fields.SummaVnes = "500";
        fields.SummaMtr = "120";
        fields.Aktivnost = cp(u"Вкл");
    }
    void loadFile(const std::string& bytes) {
        writeFile("abonent", bytes);
        store.load(grid);
    }
};

// The bytes of the record the fields above make.
TAbonent fromFields(const MemoryFields& f) {
    TAbonent r{};
    r.Fio.assign(f.Fio);
    r.Telefon.assign(f.Telefon);
    r.SummaVnes.assign(f.SummaVnes);
    r.SummaMtr.assign(f.SummaMtr);
    r.Aktivnost.assign(f.Aktivnost);
    return r;
}

} // namespace

TEST_F(WriteTest, CreatingTheDataFileWritesTheTableAndTheNewRecord) {
    store.createDataFile(fields);
    const std::string bytes = readFile("abonent");
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes, bytesOf(fromFields(fields)));
    EXPECT_EQ(store.KolZap, 1);
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(WriteTest, AmountsCrossOverIntoTheirFields) {
    store.createDataFile(fields);
    const std::string b = readFile("abonent");
    EXPECT_EQ(b.substr(43, 4), std::string("\x03") + "120"); // long-distance charge
    EXPECT_EQ(b.substr(54, 4), std::string("\x03") + "500"); // paid in
}

TEST_F(WriteTest, TextsAreCutToTheirFields) {
    fields.Fio = std::string(30, 'N');
    fields.Telefon = "123456789012345";
    fields.SummaVnes = "-15";
    fields.SummaMtr = "";
    fields.Aktivnost = cp(u"Подключение временно");
    store.createDataFile(fields);
    loadFile(readFile("abonent"));
    const TAbonent& r = store.Abonenty[1];
    EXPECT_EQ(r.Fio.str(), std::string(30, 'N'));
    EXPECT_EQ(r.Telefon.str(), "12345678901");
    EXPECT_EQ(r.SummaVnes.str(), "-15");
    EXPECT_TRUE(r.SummaMtr.empty());
    EXPECT_EQ(r.Aktivnost.str(), cp(u"Подключени"));
}

TEST_F(WriteTest, AddingAppendsOnlyTheNewRecord) {
    const std::string before = fileOf(numberedRecords(3));
    loadFile(before);
    store.Addsapis(fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), 304u);
    EXPECT_EQ(after.substr(0, 228), before);
    EXPECT_EQ(TAbonent(*reinterpret_cast<const TAbonent*>(after.data() + 228)).Telefon.str(),
              "89031112233");
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(WriteTest, AddingOverwritesAnIncompleteTail) {
    loadFile(fileOf(numberedRecords(2)) + std::string(30, 'z'));
    store.Addsapis(fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), 228u);
    EXPECT_EQ(after.substr(152, 12), std::string("\x0E") + cp(u"Новиков Сер"));
}

TEST_F(WriteTest, AddingWithoutDataFileFails) {
    EXPECT_THROW(store.Addsapis(fields), InOutError);
    EXPECT_EQ(store.KolZap, 0);
}

TEST_F(WriteTest, ExportWritesExactlyTheLoadedTable) {
    const std::string loaded = fileOf(numberedRecords(3));
    loadFile(loaded);
    store.exportTable("copy.dat");
    EXPECT_EQ(readFile("copy.dat"), loaded);
    EXPECT_EQ(store.KolZap, 3);
    // A data file created after the export holds no record that was never added.
    std::filesystem::remove("abonent");
    store.createDataFile(fields);
    EXPECT_EQ(readFile("abonent").size(), 4u * 76);
}

TEST_F(WriteTest, ExportIntoAMissingFolderFails) {
    loadFile(fileOf(numberedRecords(1)));
    EXPECT_EQ(messageOf<InOutError>([&] { store.exportTable("no/such/folder/file"); }),
              "Invalid filename");
}

TEST_F(WriteTest, PoiskSapisFillsTheFieldsAndStandsOnTheRecord) {
    auto records = numberedRecords(5);
    records[2] = makeRecord(u"Петрова", "89995554433", "007", "-15", u"Выкл");
    loadFile(fileOf(records));
    store.PoiskSapis(2, fields);
    EXPECT_EQ(fields.Fio, cp(u"Петрова"));
    EXPECT_EQ(fields.Telefon, "89995554433");
    EXPECT_EQ(fields.SummaVnes, "-15");
    EXPECT_EQ(fields.SummaMtr, "7");
    EXPECT_EQ(fields.Aktivnost, cp(u"Выкл"));
    EXPECT_EQ(bytesOf(store.TekZapis), bytesOf(records[2]));
    EXPECT_TRUE(store.FAbonent.isOpen());
    EXPECT_EQ(store.FAbonent.filePos(), 2);
    EXPECT_TRUE(store.standsOnLoadedRecord());
}

TEST_F(WriteTest, EditingOverwritesOnlyThatRecord) {
    const std::string before = fileOf(numberedRecords(5));
    loadFile(before);
    MemoryFields read;
    store.PoiskSapis(2, read);
    store.EditSapis(fields);
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 152), before.substr(0, 152));
    EXPECT_EQ(after.substr(228), before.substr(228));
    EXPECT_EQ(after.substr(152, 76), bytesOf(fromFields(fields)));
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(WriteTest, PoiskSapisFailuresLeaveTheirState) {
    auto records = numberedRecords(3);
    records[1].SummaMtr.assign("");
    loadFile(fileOf(records));
    MemoryFields read;
    // Past the end, and the heading row's position -1: nothing read.
    for (long long pos : {3LL, -1LL}) {
        EXPECT_EQ(messageOf<InOutError>([&] { store.PoiskSapis(pos, read); }),
                  "Read beyond end of file");
        EXPECT_EQ(read.filled, 0);
    }
    // An empty amount: name, phone and the amount paid are filled, TekZapis is unchanged.
    EXPECT_EQ(messageOf<ConvertError>([&] { store.PoiskSapis(1, read); }),
              "'' is not a valid integer value");
    EXPECT_EQ(read.filled, 3);
    EXPECT_EQ(bytesOf(store.TekZapis), bytesOf(TAbonent{}));
    EXPECT_FALSE(store.standsOnLoadedRecord());
}

TEST_F(WriteTest, EditingAfterAFailedReadWritesNothing) {
    auto records = numberedRecords(3);
    records[1].SummaMtr.assign("x");
    const std::string before = fileOf(records);
    writeFile("abonent", before); // a load would stop at the bad amount
    MemoryFields read;
    EXPECT_THROW(store.PoiskSapis(1, read), ConvertError);
    EXPECT_TRUE(store.FAbonent.isOpen()); // standing after the record, not on it
    EXPECT_THROW(store.EditSapis(fields), AppError);
    EXPECT_EQ(readFile("abonent"), before);

    EXPECT_THROW(store.PoiskSapis(7, read), InOutError);
    EXPECT_THROW(store.EditSapis(fields), AppError);
    EXPECT_EQ(readFile("abonent"), before);

    // Without any read, and after a read that could not open the data file.
    store.releaseDataFile();
    EXPECT_THROW(store.EditSapis(fields), AppError);
    std::filesystem::rename("abonent", "elsewhere");
    EXPECT_THROW(store.PoiskSapis(0, read), InOutError);
    EXPECT_EQ(messageOf([&] { store.EditSapis(fields); }),
              cp(u"Запись абонента не была прочитана: изменения не записаны"));
    EXPECT_FALSE(std::filesystem::exists("abonent"));
    EXPECT_EQ(readFile("elsewhere"), before);
}

TEST_F(WriteTest, ExportLeavesOutTheRecordOfAFailedAdd) {
    const std::string loaded = fileOf(numberedRecords(3));
    loadFile(loaded);
    store.backUpBeforeFirstChange(); // the failure below is the add's own
    {
        FaultyFileSystem fs;
        ScopedFileSystem use(fs);
        fs.failAt(FaultyFileSystem::Write, 1, ENOSPC);
        EXPECT_THROW(store.Addsapis(fields), InOutError);
    }
    store.exportTable("copy.dat");
    EXPECT_EQ(readFile("copy.dat"), loaded);
}

TEST_F(WriteTest, AnyOtherUseOfTheDataFileEndsTheEdit) {
    const std::string before = fileOf(numberedRecords(3));
    loadFile(before);
    MemoryFields read;
    store.PoiskSapis(1, read);
    store.load(grid);
    try {
        store.EditSapis(fields);
        ADD_FAILURE();
    } catch (const InOutError&) {
        ADD_FAILURE() << "a file error instead of the plain explanation";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()),
                  cp(u"Запись абонента не была прочитана: изменения не записаны"));
    }
    EXPECT_EQ(readFile("abonent"), before);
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
        SCOPED_TRACE(c.name);
        loadFile(before);
        store.backUpBeforeFirstChange(); // the failures below are the changes' own
        FaultyFileSystem fs;
        ScopedFileSystem use(fs);
        if (c.shortWrite)
            fs.shortWriteAt(1);
        else
            fs.failAt(c.op, 1, c.err);
        EXPECT_THROW(store.Addsapis(fields), InOutError);
        EXPECT_EQ(readFile("abonent").substr(0, 228), before);
        // Editing: the other records stay as they were.
        MemoryFields read;
        store.PoiskSapis(0, read);
        if (c.shortWrite)
            fs.shortWriteAt(1);
        else
            fs.failAt(c.op, 1, c.err);
        EXPECT_THROW(store.EditSapis(fields), InOutError);
        EXPECT_EQ(readFile("abonent").substr(76, 152), before.substr(76, 152));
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
    MemoryFields read;
    store.PoiskSapis(1, read);
    store.writeBackSwitchedOff();
    const std::string after = readFile("abonent");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= 76 + 65 && i <= 76 + 69)
            continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(after.substr(76 + 65, 5), std::string("\x04\xC2\xFB\xEA\xEB"));
    EXPECT_EQ(after.substr(76 + 70, 6), before.substr(76 + 70, 6));
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(WriteTest, PhoneLookupFindsTheLastMatch) {
    auto records = numberedRecords(4);
    records[1].Telefon.assign("89990000000");
    records[3].Telefon.assign("89990000000");
    records[3].Fio.assign(cp(u"Второй"));
    loadFile(fileOf(records));
    std::vector<long long> rows;
    std::string lastName;
    store.PoiskSApis2("89990000000", [&](long long row, const TAbonent& r) {
        rows.push_back(row);
        lastName = r.Fio.str();
    });
    EXPECT_EQ(rows, (std::vector<long long>{2, 4}));
    EXPECT_EQ(lastName, cp(u"Второй"));
    rows.clear();
    store.PoiskSApis2("8999000000", [&](long long row, const TAbonent&) { rows.push_back(row); });
    EXPECT_TRUE(rows.empty()) << "a shorter number is another text";
    EXPECT_FALSE(store.FAbonent.isOpen());
}
