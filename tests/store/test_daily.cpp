// The operator's daily work in the store: payments with their ledger, the service switched back
// on, subscribers brought in from a spreadsheet, a backup copy put back.
#include "Backups.h"
#include "CpLiteral.h"
#include "Csv.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "Records.h"
#include "Rules.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::tm at(int day, int second = 0) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = day;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_sec = second;
    return t;
}

struct DailyTest : ::testing::Test {
    TempDir dir;
    SubscriberStore store{[] { return at(2); }};

    void start(const std::vector<TAbonent>& records) {
        writeFile(kDataFileName, fileOf(records));
        store.load();
    }
};

} // namespace

// A payment adds its amount to what the subscriber paid, and the ledger gets its line: date
// and time, phone, name, amount, new total.
TEST_F(DailyTest, APaymentAddsToThePaidAmountAndIsLedgered) {
    start({makeRecord(u"Иванов", "89161234567", "300", "100", u"Выкл"),
           makeRecord(u"Петров", "89031112233", "10", "", u"Вкл")});
    const auto first = store.pay(0, store.record(0), "250", at(3, 1));
    EXPECT_EQ(first.made, Durability::Certain);
    EXPECT_EQ(first.after.SummaVnes.str(), "350");
    EXPECT_EQ(*balanceOf(first.after), 50);
    store.load();
    const auto second = store.pay(1, store.record(1), "40", at(3, 2)); // nothing paid before
    EXPECT_EQ(second.after.SummaVnes.str(), "40");
    store.load();
    EXPECT_EQ(store.record(0).SummaVnes.str(), "350");
    EXPECT_EQ(store.record(0).Aktivnost.str(), cp(u"Выкл")) << "the payment changes nothing else";
    EXPECT_EQ(readFile(kLedgerFileName), ledgerHeader() + ledgerLine(at(3, 1), first.after, 250) +
                                             ledgerLine(at(3, 2), second.after, 40));
    // The payment is a change like any other: the run's first one keeps a backup copy.
    EXPECT_EQ(backupsOf(kDataFileName, kBackupFolderName).size(), 1u);
}

// A ledger saved again by a spreadsheet may end without a line end: the next payment starts a
// line of its own, and a ledger that ends properly gets no blank line.
TEST_F(DailyTest, APaymentStartsALineOfItsOwnInALedgerEditedByHand) {
    start({makeRecord(u"Иванов", "89161234567", "300", "100", u"Выкл")});
    const std::string kept = "\xEF\xBB\xBF"
                             "Дата;Телефон\r\n2026-12-01 10:00:00;\"1\";\"А\";5;5";
    writeFile(kLedgerFileName, kept);
    const auto first = store.pay(0, store.record(0), "250", at(3, 1));
    store.load();
    const auto second = store.pay(0, store.record(0), "40", at(3, 2));
    EXPECT_EQ(readFile(kLedgerFileName), kept + "\r\n" + ledgerLine(at(3, 1), first.after, 250) +
                                             ledgerLine(at(3, 2), second.after, 40));
}

// A name an earlier import stored with a line break does not stop a payment, which changes only
// the paid amount.
TEST_F(DailyTest, APaymentLeavesTheStoredTextsAsTheyAre) {
    start({makeRecord(u"Иванова\r\nАнна", "89161234567", "300", "100", u"Вкл\t")});
    const auto paid = store.pay(0, store.record(0), "200", at(3, 1));
    EXPECT_EQ(paid.after.SummaVnes.str(), "300");
    store.load();
    EXPECT_EQ(store.record(0).Fio.str(), cp(u"Иванова\r\nАнна"));
    EXPECT_EQ(store.record(0).Aktivnost.str(), cp(u"Вкл\t"));
}

// A folder where the ledger should be is named as the cause, and nothing is written.
TEST_F(DailyTest, AFolderInTheLedgersPlaceIsNamed) {
    const auto records = std::vector<TAbonent>{makeRecord(u"А", "1", "10", "0", u"Вкл")};
    start(records);
    std::filesystem::create_directory(kLedgerFileName);
    const std::string message = messageOf([&] { store.pay(0, store.record(0), "5", at(3, 1)); });
    EXPECT_NE(message.find(cp(u"лежит папка с тем же именем")), std::string::npos) << message;
    EXPECT_EQ(readFile(kDataFileName), fileOf(records));
}

TEST_F(DailyTest, APaymentThatCannotBeStoredIsRefusedBeforeAnythingIsWritten) {
    // The amount that is no integer stops the load: last, so that it is shown.
    const auto records = std::vector<TAbonent>{makeRecord(u"А", "1", "0", "2147483000", u"Вкл"),
                                               makeRecord(u"В", "3", "0", "100", u"Вкл"),
                                               makeRecord(u"Б", "2", "0", "12,50", u"Вкл")};
    start(records);
    struct Case {
        int position;
        const char* amount;
        const char* says;
    } const cases[] = {
        {1, "0", "не нулём"},
        {1, "12,5", "«12,5»"},
        {1, "", "«»"},
        {1, "12345678901", "«12345678901»"},
        {0, "1000", "выходит за пределы"},
        {2, "10", "не целым числом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::string message =
            messageOf([&] { store.pay(c.position, store.record(c.position), c.amount, at(3)); });
        EXPECT_NE(message.find(cp1251::fromUtf8(c.says)), std::string::npos) << message;
    }
    EXPECT_EQ(readFile(kDataFileName), fileOf(records));
    EXPECT_FALSE(std::filesystem::exists(kLedgerFileName));
    // Nor on a subscriber the file no longer holds there.
    EXPECT_NE(messageOf([&] { store.pay(1, store.record(0), "5", at(3)); }), "");
    EXPECT_EQ(readFile(kDataFileName), fileOf(records));
}

TEST_F(DailyTest, TheServiceIsSwitchedBackOn) {
    auto records = numberedRecords(3);
    start(records);
    store.switchOn(1, store.record(1));
    records[1].Aktivnost.assign(cp(u"Вкл"));
    EXPECT_EQ(readFile(kDataFileName), fileOf(records));
}

// Subscribers from a spreadsheet go in all together after the data file has been kept, or not at
// all; records the dialog could not have stored are refused first.
TEST_F(DailyTest, RecordsFromASpreadsheetAreAppendedAllOrNone) {
    const auto records = numberedRecords(2);
    start(records);
    const std::vector<TAbonent> good = {makeRecord(u"Новый 1", "81", "1", "2", u"Вкл"),
                                        makeRecord(u"Новый 2", "82", "3", "4", u"Выкл")};
    store.append(good);
    EXPECT_EQ(readFile(kDataFileName), fileOf(records) + fileOf(good));
    EXPECT_EQ(backupsOf(kDataFileName, kBackupFolderName).size(), 1u);
    std::vector<TAbonent> bad = good;
    bad[1].SummaMtr.assign("1,5");
    EXPECT_NE(messageOf<InputError>([&] { store.append(bad); }), "");
    EXPECT_EQ(readFile(kDataFileName), fileOf(records) + fileOf(good));
    // Without a data file, they make one.
    std::filesystem::remove(kDataFileName);
    SubscriberStore fresh;
    fresh.load();
    fresh.append(good);
    EXPECT_EQ(readFile(kDataFileName), fileOf(good));
}

// The copies are listed newest first with the time of their names and how many subscribers each
// holds; one put back replaces the data file, which is kept as a copy first.
TEST_F(DailyTest, ABackupCopyIsPutBackAndTheFileBeforeItKept) {
    std::filesystem::create_directory(kBackupFolderName);
    writeFile("abonent-backups/abonent-2026-12-16-084512", fileOf(numberedRecords(3)));
    writeFile("abonent-backups/abonent-2026-12-20-170001-2", fileOf(numberedRecords(5)));
    writeFile("abonent-backups/notes.txt", "theirs");
    const auto current = numberedRecords(7);
    start(current);
    const auto copies = store.backups();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].path, "abonent-backups/abonent-2026-12-20-170001-2");
    EXPECT_EQ(copies[0].records, 5);
    EXPECT_EQ(copies[0].made.tm_mday, 20);
    EXPECT_EQ(copies[0].made.tm_hour, 17);
    EXPECT_EQ(copies[0].made.tm_sec, 1);
    EXPECT_EQ(copies[1].records, 3);
    EXPECT_EQ(copies[1].made.tm_mon, 11);
    store.restore(copies[1].path);
    EXPECT_EQ(readFile(kDataFileName), fileOf(numberedRecords(3)));
    EXPECT_FALSE(std::filesystem::exists(kCopyFileName));
    // The file it replaced is the newest copy now.
    const auto after = store.backups();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(readFile(after[0].path), fileOf(current));
    // Only a copy of the backup folder is put back.
    writeFile("elsewhere", fileOf(numberedRecords(1)));
    EXPECT_NE(messageOf([&] { store.restore("elsewhere"); }), "");
    EXPECT_NE(messageOf([&] { store.restore("abonent-backups/notes.txt"); }), "");
    EXPECT_EQ(readFile(kDataFileName), fileOf(numberedRecords(3)));
}

// With the folder full, the oldest copy is put back all the same: the copy of the file it
// replaces does not push it out first.
TEST_F(DailyTest, TheOldestCopyOfAFullFolderIsPutBack) {
    std::filesystem::create_directory(kBackupFolderName);
    for (int day = 1; day <= 20; ++day)
        writeFile("abonent-backups/abonent-2026-12-" + std::string(day < 10 ? "0" : "") +
                      std::to_string(day) + "-120000",
                  fileOf(numberedRecords(day)));
    const auto current = numberedRecords(30);
    start(current);
    auto copies = store.backups();
    ASSERT_EQ(copies.size(), 20u);
    ASSERT_EQ(copies.back().records, 1);
    store.restore(copies.back().path);
    EXPECT_EQ(readFile(kDataFileName), fileOf(numberedRecords(1)));
    copies = store.backups();
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(readFile(copies.front().path), fileOf(current));
    // The next change's copy brings the folder back to twenty.
    store.load();
    store.remove(0, store.record(0));
    EXPECT_EQ(store.backups().size(), 20u);
}

// A journal of one file as an earlier version of the program wrote it is still played back.
TEST_F(DailyTest, AJournalOfTheEarlierFormIsStillRolledBack) {
    const auto records = numberedRecords(3);
    auto changed = records;
    changed[1].Fio.assign("X");
    writeFile(kDataFileName, fileOf(changed));
    // "TSJRNL01", old length, offset, saved length, checksum (FNV-1a of the three numbers and
    // the saved bytes), the saved bytes.
    const std::string saved = bytesOf(records[1]);
    std::string journal = "TSJRNL01";
    auto put = [&](std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            journal.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(3 * kAbonentSize);
    put(kAbonentSize);
    put(saved.size());
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 8; i < journal.size(); ++i)
        h = (h ^ static_cast<unsigned char>(journal[i])) * 1099511628211ull;
    for (const char c : saved)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    put(h);
    journal += saved;
    writeFile(kJournalFileName, journal);
    store.load();
    EXPECT_EQ(readFile(kDataFileName), fileOf(records));
    EXPECT_FALSE(std::filesystem::exists(kJournalFileName));
    const auto undone = store.takeUndoneAtLoad();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->offset, static_cast<long long>(kAbonentSize));
    EXPECT_EQ(undone->restored, saved);
}

TEST_F(DailyTest, TheSpreadsheetExportWritesTheListAsCsv) {
    const auto records = numberedRecords(3);
    start(records);
    store.exportCsv("list.csv");
    EXPECT_EQ(readFile("list.csv"), csvOfList(records));
    EXPECT_NE(messageOf([&] { store.exportCsv(kLedgerFileName); }), "");
    EXPECT_NE(messageOf([&] { store.exportCsv("abonent-payments.csv.new"); }), "");
}
