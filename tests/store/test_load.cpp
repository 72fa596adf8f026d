// Loading the data file: the records, their balances and counts, and a load that stops early.
#include "CpLiteral.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "Records.h"
#include "Rules.h"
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
};

} // namespace

TEST_F(LoadTest, NoDataFileChangesNothing) {
    writeFile("abonent", fileOf(numberedRecords(2)));
    ASSERT_EQ(store.load(), Load::Loaded);
    std::filesystem::remove("abonent");
    EXPECT_EQ(store.load(), Load::NoDataFile);
    EXPECT_EQ(store.count(), 2) << "the records read before stay";
    EXPECT_FALSE(std::filesystem::exists("abonent"));
}

TEST_F(LoadTest, EmptyFileHasNoRecords) {
    writeFile("abonent", "");
    EXPECT_EQ(store.load(), Load::Loaded);
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.unread());
}

TEST_F(LoadTest, ThreeRecordsWithTheirBalances) {
    const std::vector<TAbonent> file = {makeRecord(u"А", "11111111111", "120", "500", u"Вкл"),
                                        makeRecord(u"Б", "22222222222", "75", "0", u"Выкл"),
                                        makeRecord(u"В", "33333333333", "10", "10", u"вкл")};
    writeFile("abonent", fileOf(file));
    writeFile("abonent", fileOf(numberedRecords(9))); // an earlier, longer file
    store.load();
    writeFile("abonent", fileOf(file));
    ASSERT_EQ(store.load(), Load::Loaded);
    ASSERT_EQ(store.count(), 3);
    const char* balances[] = {"380", "-75", "0"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(bytesOf(store.record(r)), bytesOf(file[static_cast<std::size_t>(r)])) << r;
        EXPECT_EQ(balanceText(store.record(r)), balances[r]) << r;
    }
    EXPECT_TRUE(store.current());
}

TEST_F(LoadTest, IncompleteTailIsIgnored) {
    writeFile("abonent", fileOf(numberedRecords(2)) + std::string(30, 'z'));
    store.load();
    EXPECT_EQ(store.count(), 2);
    EXPECT_FALSE(store.unread());
}

TEST_F(LoadTest, AnEmptyAmountShowsNoBalanceAndOwesNothing) {
    writeFile("abonent", fileOf({makeRecord(u"А", "1", "120", "", u"Вкл"),
                                 makeRecord(u"Б", "2", "", "5", u"Вкл"),
                                 makeRecord(u"В", "3", "", "12a", u"Вкл")}));
    store.load();
    ASSERT_EQ(store.count(), 3) << "without both amounts nothing is converted";
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(balanceText(store.record(r)), "") << r;
        EXPECT_FALSE(isDebtor(store.record(r))) << r;
    }
    EXPECT_FALSE(store.unread());
}

TEST_F(LoadTest, BytesBehindTheLengthsDoNotMatter) {
    TAbonent clean = makeRecord(u"Иванов", "89161234567", "40", "100", u"Вкл");
    TAbonent noisy = clean;
    std::memset(noisy.Fio.chars + 6, 0xEE, sizeof noisy.Fio.chars - 6);
    std::memset(noisy.SummaMtr.chars + 2, '9', sizeof noisy.SummaMtr.chars - 2);
    std::memset(noisy.Aktivnost.chars + 3, 0xFF, sizeof noisy.Aktivnost.chars - 3);
    writeFile("abonent", fileOf({noisy}));
    store.load();
    EXPECT_EQ(balanceText(store.record(0)), "60");
    EXPECT_TRUE(sameRecord(store.record(0), clean));
    EXPECT_EQ(Podchet(store.records(), cp(u"Вкл")), 1);
}

// The load stops at a record whose amounts are both there but not both integers: that record
// is the last one shown, without a balance, and the rest of the file is counted and named.
TEST_F(LoadTest, ABadAmountStopsTheLoadAfterThatRecord) {
    struct Case {
        std::string paid;
        std::string charged;
        const char* reason;
    } const cases[] = {
        {"12a", "1", "'12a' is not a valid integer value"},
        {"5", "12,50", "'12,50' is not a valid integer value"},
        {"x", "y", "'x' is not a valid integer value"}, // the amount paid is converted first
        {"1",
         std::string("1\0"
                     "2",
                     3),
         "'1?2' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        auto file = numberedRecords(5);
        file[1].SummaVnes.assign(c.paid);
        file[1].SummaMtr.assign(c.charged);
        writeFile("abonent", fileOf(file));
        SubscriberStore fresh;
        ASSERT_EQ(fresh.load(), Load::Loaded) << "a bad amount is no failure of the load";
        ASSERT_EQ(fresh.count(), 2);
        EXPECT_EQ(bytesOf(fresh.record(1)), bytesOf(file[1]));
        EXPECT_EQ(balanceText(fresh.record(1)), "");
        ASSERT_TRUE(fresh.unread());
        EXPECT_EQ(fresh.unread()->records, 3);
        EXPECT_TRUE(fresh.unread()->badAmount);
        EXPECT_EQ(fresh.unread()->reason, c.reason);
        EXPECT_TRUE(fresh.current()) << "the rows shown are the file's";
    }
}

TEST_F(LoadTest, AHundredThousandRecordsAreAllRead) {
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
    store.load();
    ASSERT_EQ(store.count(), n);
    EXPECT_EQ(store.record(n - 1).Telefon.str(), "80000099999");
    EXPECT_EQ(balanceText(store.record(n - 1)), std::to_string(500 - 999));
    EXPECT_EQ(Podchet(store.records(), cp(u"Выкл")), (n + 2) / 3);
}

TEST_F(LoadTest, FailuresNameTheFileAndKeepTheirCodes) {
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
        {FaultyFileSystem::Stat, EIO, 1117, "I/O error 1117"},
    };
    writeFile("abonent", fileOf(numberedRecords(3)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultyFileSystem fs;
        ScopedFileSystem use(fs);
        fs.failAt(c.op, 1, c.err);
        try {
            store.load();
            ADD_FAILURE() << "no failure";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()),
                      cp(u"Не удалось прочитать файл данных «abonent».") + "\n" + c.text);
        }
    }
}

// A failing read keeps the records read before it, and says how many are not shown.
TEST_F(LoadTest, AFailedReadKeepsTheRecordsBeforeIt) {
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
        bool cutFirst;
        int loaded;
    };
    // The load reads a megabyte at a time: 13797 records.
    const Case cases[] = {{"the second block's read fails", false, 13797},
                          {"a cut read, then a failing one", true, 1}};
    const auto records = numberedRecords(20000);
    writeFile("abonent", fileOf(records));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubscriberStore fresh;
        CutRead fs;
        fs.cutFirst = c.cutFirst;
        fs.failAt(FaultyFileSystem::Read, 2, EIO);
        {
            ScopedFileSystem use(fs);
            EXPECT_EQ(runtimeText(messageOf([&] { fresh.load(); })), "I/O error 1117");
        }
        ASSERT_EQ(fresh.count(), c.loaded);
        EXPECT_EQ(bytesOf(fresh.record(c.loaded - 1)),
                  bytesOf(records[static_cast<std::size_t>(c.loaded - 1)]));
        ASSERT_TRUE(fresh.unread());
        EXPECT_EQ(fresh.unread()->records, 20000 - c.loaded);
        EXPECT_FALSE(fresh.unread()->badAmount);
        EXPECT_EQ(fresh.unread()->reason, "I/O error 1117");
    }
}

// Activity texts other than "Вкл" and "Выкл" are kept as they are; counts compare whole,
// exact texts.
TEST_F(LoadTest, EveryActivityTextIsKeptAndCountedExactly) {
    const std::u16string_view texts[] = {u"Вкл",      u"Выкл", u"вкл",  u"",    u"Вкл ",
                                         u"Выключен", u"Вык",  u"Откл", u"Вкл", u"Вкл."};
    std::vector<TAbonent> file;
    for (const auto text : texts)
        file.push_back(makeRecord(u"А", "11111111111", "1", "2", text));
    writeFile("abonent", fileOf(file));
    store.load();
    for (std::size_t r = 0; r < file.size(); ++r)
        EXPECT_EQ(store.record(static_cast<int>(r)).Aktivnost.str(), file[r].Aktivnost.str()) << r;
    EXPECT_EQ(Podchet(store.records(), cp(u"Вкл")), 2);
    EXPECT_EQ(Podchet(store.records(), cp(u"Выкл")), 1);
    EXPECT_EQ(Podchet(store.records(), cp(u"Откл")), 1);
    writeFile("abonent", "");
    store.load();
    EXPECT_EQ(Podchet(store.records(), cp(u"Вкл")), 0) << "no record, no count";
}

// What a leftover of a delete or a backup that failed on the way leaves is removed by the next
// load, except a "copf" without a data file, which may be the only copy of the list.
TEST_F(LoadTest, LeftoversOfAFailedChangeAreRemoved) {
    writeFile("abonent", fileOf(numberedRecords(2)));
    writeFile("copf", "half a copy");
    std::filesystem::create_directory("abonent-backups");
    writeFile("abonent-backups/abonent.new", "half a backup");
    writeFile("abonent-backups/notes", "theirs");
    store.load();
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(std::filesystem::exists("abonent-backups/abonent.new"));
    EXPECT_EQ(readFile("abonent-backups/notes"), "theirs");

    std::filesystem::remove("abonent");
    writeFile("copf", fileOf(numberedRecords(3)));
    EXPECT_EQ(store.load(), Load::NoDataFile);
    EXPECT_EQ(readFile("copf"), fileOf(numberedRecords(3)));
}
