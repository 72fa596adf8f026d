// Loading the data file into the table and the grid; balances and counts.
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using Load = SubscriberStore::LoadResult;

struct LoadTest : ::testing::Test {
    TempDir dir;
    SubscriberStore store;
    MemoryCellTable grid{3, 2};
};

} // namespace

TEST_F(LoadTest, NoDataFileChangesNothing) {
    grid.setCell(0, 1, "keep");
    EXPECT_EQ(store.load(grid), Load::NoDataFile);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(0, 1), "keep");
    EXPECT_EQ(store.KolZap, 0);
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(LoadTest, EmptyFileLeavesOnlyTheHeadingRow) {
    writeFile("abonent", "");
    EXPECT_EQ(store.load(grid), Load::Loaded);
    EXPECT_EQ(store.KolZap, 0);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(LoadTest, ThreeRecordsFillThreeRowsWithBalances) {
    writeFile("abonent", fileOf({makeRecord(u"А", "11111111111", "120", "500", u"Вкл"),
                                 makeRecord(u"Б", "22222222222", "75", "0", u"Выкл"),
                                 makeRecord(u"В", "33333333333", "10", "10", u"вкл")}));
    grid.setRowCount(9); // an earlier, longer load
    ASSERT_EQ(store.load(grid), Load::Loaded);
    EXPECT_EQ(store.KolZap, 3);
    EXPECT_EQ(grid.rowCount(), 4);
    const char* expected[3][3] = {
        {"11111111111", "120", "380"}, {"22222222222", "75", "-75"}, {"33333333333", "10", "0"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.cell(c, r), expected[r - 1][c]) << "cell " << c << "," << r;
    EXPECT_EQ(store.AktivSpisok[1], cp(u"Вкл"));
    EXPECT_EQ(store.AktivSpisok[2], cp(u"Выкл"));
    EXPECT_EQ(store.Abonenty[3].Fio.str(), cp(u"В"));
    EXPECT_FALSE(store.FAbonent.isOpen());
}

TEST_F(LoadTest, IncompleteTailIsIgnored) {
    writeFile("abonent", fileOf(numberedRecords(2)) + std::string(30, 'z'));
    store.load(grid);
    EXPECT_EQ(store.KolZap, 2);
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(LoadTest, EmptyAmountLeavesTheBalanceCellAsItWas) {
    writeFile("abonent", fileOf({makeRecord(u"А", "1", "120", "", u"Вкл"),
                                 makeRecord(u"Б", "2", "", "5", u"Вкл")}));
    grid.setRowCount(3);
    grid.setCell(2, 1, "old");
    store.load(grid);
    EXPECT_EQ(grid.cell(0, 1), "1");
    EXPECT_EQ(grid.cell(1, 1), "120");
    EXPECT_EQ(grid.cell(2, 1), "old");
    EXPECT_EQ(grid.cell(2, 2), "");
}

TEST_F(LoadTest, BytesBehindTheLengthsDoNotMatter) {
    TAbonent clean = makeRecord(u"Иванов", "89161234567", "40", "100", u"Вкл");
    TAbonent noisy = clean;
    std::memset(noisy.Fio.chars + 6, 0xEE, sizeof noisy.Fio.chars - 6);
    std::memset(noisy.SummaMtr.chars + 2, '9', sizeof noisy.SummaMtr.chars - 2);
    std::memset(noisy.Aktivnost.chars + 3, 0xFF, sizeof noisy.Aktivnost.chars - 3);
    writeFile("abonent", fileOf({noisy}));
    store.load(grid);
    EXPECT_EQ(grid.cell(1, 1), "40");
    EXPECT_EQ(grid.cell(2, 1), "60");
    EXPECT_EQ(store.AktivSpisok[1], cp(u"Вкл"));
}

TEST_F(LoadTest, AFailedAmountLeavesThePartialStateItReached) {
    // Slot 3 and the activity list hold older values that the failed load must not reach.
    auto older = numberedRecords(4);
    writeFile("abonent", fileOf(older));
    store.load(grid);
    grid.setCell(2, 2, "old balance");

    writeFile("abonent", fileOf({makeRecord(u"Н1", "70000000001", "1", "5", u"Вкл"),
                                 makeRecord(u"Н2", "70000000002", "1", "12a", u"Выкл"),
                                 makeRecord(u"Н3", "70000000003", "1", "5", u"Вкл")}));
    EXPECT_EQ(messageOf<ConvertError>([&] { store.load(grid); }),
              "'12a' is not a valid integer value");
    EXPECT_EQ(store.KolZap, 3);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(2, 1), "4");
    EXPECT_EQ(grid.cell(0, 2), "70000000002");
    EXPECT_EQ(grid.cell(1, 2), "1");
    EXPECT_EQ(grid.cell(2, 2), "old balance");
    EXPECT_EQ(store.AktivSpisok[2], cp(u"Выкл"));
    EXPECT_EQ(store.Abonenty[2].Telefon.str(), "70000000002");
    EXPECT_EQ(store.Abonenty[3].Telefon.str(), older[2].Telefon.str());
    EXPECT_TRUE(store.FAbonent.isOpen());
    EXPECT_EQ(store.FAbonent.filePos(), 2);
}

TEST_F(LoadTest, AHundredThousandRecordsAllReachTheGrid) {
    constexpr int n = 100000;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(n) * 76);
    for (int i = 0; i < n; ++i) {
        char tel[12];
        std::snprintf(tel, sizeof tel, "8%010d", i);
        bytes += bytesOf(makeRecord(u"Абонент", tel, std::to_string(i % 1000), std::to_string(500),
                                    i % 3 ? u"Вкл" : u"Выкл"));
    }
    writeFile("abonent", bytes);
    store.load(grid);
    EXPECT_EQ(store.KolZap, n);
    EXPECT_EQ(grid.rowCount(), n + 1);
    EXPECT_EQ(grid.cell(0, n), "80000099999");
    EXPECT_EQ(grid.cell(2, n), std::to_string(500 - 999));
    EXPECT_EQ(store.Podchet(cp(u"Выкл"), grid), (n + 2) / 3);
}

TEST_F(LoadTest, InjectedFailuresAreReportedWithTheirCodes) {
    struct Case {
        FaultyFileSystem::Op op;
        int err;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {FaultyFileSystem::Open, EACCES, 5, "File access denied"},
        {FaultyFileSystem::Read, EIO, 1117, "I/O error 1117"},
        {FaultyFileSystem::Size, EIO, 1117, "I/O error 1117"},
    };
    writeFile("abonent", fileOf(numberedRecords(3)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultyFileSystem fs;
        ScopedFileSystem use(fs);
        fs.failAt(c.op, 1, c.err);
        try {
            store.load(grid);
            ADD_FAILURE() << "no failure";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

// A first load reads its new slots a block of 862 records at a time; where it stops, the table,
// the activity list, the grid and the position are as if it had read record by record.
TEST_F(LoadTest, AFirstLoadStoppingInsideABlockLeavesTheRecordsAfterItUnread) {
    // A pread cut short after the first record and part of the second.
    struct CutRead : FaultyFileSystem {
        ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) override {
            const bool cut = ++reads == 1 && cutFirst;
            return FaultyFileSystem::pread(fd, buf, cut ? std::min<std::size_t>(n, 100) : n,
                                           offset);
        }
        bool cutFirst = false;
        int reads = 0;
    };
    struct Case {
        const char* name;
        int bad;         // the record whose amount paid is no integer, 1-based, or 0
        int failingRead; // 1-based, or 0
        bool cutFirst;
        int loaded; // the last record in the table
        std::string error;
    };
    const Case cases[] = {
        {"a bad amount", 500, 0, false, 500, "'12a' is not a valid integer value"},
        {"the second block's read fails", 0, 2, false, 862, "I/O error 1117"},
        {"a cut read, then a failing one", 0, 2, true, 1, "I/O error 1117"},
    };
    auto records = numberedRecords(1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = records;
        if (c.bad > 0)
            file[static_cast<std::size_t>(c.bad - 1)].SummaVnes.assign("12a");
        writeFile("abonent", fileOf(file));
        SubscriberStore fresh;
        MemoryCellTable table{3, 2};
        CutRead fs;
        fs.cutFirst = c.cutFirst;
        if (c.failingRead > 0)
            fs.failAt(FaultyFileSystem::Read, c.failingRead, EIO);
        {
            ScopedFileSystem use(fs);
            try {
                fresh.load(table);
                ADD_FAILURE() << "no failure";
            } catch (const std::exception& e) {
                EXPECT_EQ(e.what(), c.error);
            }
        }
        EXPECT_EQ(fresh.KolZap, 1000);
        EXPECT_EQ(fresh.FAbonent.filePos(), c.loaded);
        const auto at = [](int r) { return static_cast<std::size_t>(r); };
        EXPECT_EQ(bytesOf(fresh.Abonenty[at(c.loaded)]), bytesOf(file[at(c.loaded - 1)]));
        EXPECT_EQ(fresh.AktivSpisok[at(c.loaded)], file[at(c.loaded - 1)].Aktivnost.str());
        EXPECT_EQ(table.cell(0, c.loaded), file[at(c.loaded - 1)].Telefon.str());
        for (int r = c.loaded + 1; r <= 1000; ++r) {
            ASSERT_EQ(bytesOf(fresh.Abonenty[at(r)]), bytesOf(TAbonent{})) << r;
            ASSERT_EQ(fresh.AktivSpisok[at(r)], "") << r;
            ASSERT_EQ(table.cell(0, r), "") << r;
        }
    }
}

// Activity texts other than "Вкл" and "Выкл" are kept as they are, each row its own.
TEST_F(LoadTest, EveryActivityTextIsKeptExactly) {
    const std::u16string_view texts[] = {u"Вкл",      u"Выкл", u"вкл",  u"",   u"Вкл ",
                                         u"Выключен", u"Вык",  u"Откл", u"Вкл"};
    std::vector<TAbonent> file;
    for (const auto text : texts)
        file.push_back(makeRecord(u"А", "11111111111", "1", "2", text));
    // The length byte and the first three characters of "Выкл" with another fourth one.
    file.push_back(makeRecord(u"А", "11111111111", "1", "2", u"Вык!"));
    writeFile("abonent", fileOf(file));
    store.load(grid);
    for (std::size_t r = 1; r <= file.size(); ++r)
        EXPECT_EQ(store.AktivSpisok[r], file[r - 1].Aktivnost.str()) << r;
    EXPECT_EQ(store.Podchet(cp(u"Вкл"), grid), 2);
    EXPECT_EQ(store.Podchet(cp(u"Откл"), grid), 1);
}

TEST_F(LoadTest, RaschetRecomputesBalancesFromTheTable) {
    writeFile("abonent", fileOf({makeRecord(u"А", "1", "30", "100", u"Вкл"),
                                 makeRecord(u"Б", "2", "", "100", u"Вкл")}));
    store.load(grid);
    grid.setCell(2, 1, "typed");
    grid.setCell(2, 2, "kept");
    store.Raschet(grid);
    EXPECT_EQ(grid.cell(2, 1), "70");
    EXPECT_EQ(grid.cell(2, 2), "kept");
}

TEST_F(LoadTest, PodchetComparesWholeExactTexts) {
    writeFile(
        "abonent",
        fileOf({makeRecord(u"А", "1", "1", "1", u"Вкл"), makeRecord(u"Б", "2", "1", "1", u"Вкл"),
                makeRecord(u"В", "3", "1", "1", u"Выкл"), makeRecord(u"Г", "4", "1", "1", u"вкл"),
                makeRecord(u"Д", "5", "1", "1", u"Вкл.")}));
    store.load(grid);
    EXPECT_EQ(store.Podchet(cp(u"Вкл"), grid), 2);
    EXPECT_EQ(store.Podchet(cp(u"Выкл"), grid), 1);
    writeFile("abonent", "");
    store.load(grid);
    EXPECT_EQ(store.Podchet(cp(u"Вкл"), grid), 0) << "no data row, no count";
}

TEST_F(LoadTest, BindingAPickedFileChangesNothingElse) {
    writeFile("abonent", fileOf(numberedRecords(2)));
    store.load(grid);
    store.bindPicked("/somewhere/else");
    EXPECT_EQ(store.FAbonent.name(), "/somewhere/else");
    EXPECT_FALSE(store.FAbonent.isOpen());
    EXPECT_EQ(store.KolZap, 2);
    EXPECT_EQ(grid.rowCount(), 3);
}
