// Deleting a record through the copy file.
#include "CpLiteral.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "Records.h"
#include "SubscriberStore.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

struct DeleteTest : ::testing::Test {
    TempDir dir;
    SubscriberStore store;
};

std::string withoutRecord(const std::vector<TAbonent>& records, std::size_t gone) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i != gone)
            out += bytesOf(records[i]);
    return out;
}

} // namespace

TEST_F(DeleteTest, ADeleteRemovesThatRecord) {
    const auto records = numberedRecords(5);
    writeFile("abonent", fileOf(records));
    store.load();
    EXPECT_EQ(store.remove(2, store.record(2)), Durability::Certain);
    EXPECT_EQ(readFile("abonent"), withoutRecord(records, 2));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(store.current());
    store.load();
    EXPECT_EQ(bytesOf(store.record(2)), bytesOf(records[3]));
}

TEST_F(DeleteTest, APositionThatNamesNoRecordChangesNothing) {
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    store.load();
    const TAbonent any = store.record(0);
    for (int pos : {-1, 3, 65535}) {
        EXPECT_NE(messageOf([&] { store.remove(pos, any); }), "");
        EXPECT_EQ(readFile("abonent"), before);
        EXPECT_FALSE(std::filesystem::exists("copf")) << "no copy is left behind";
    }
    writeFile("abonent", "");
    EXPECT_NE(messageOf([&] { store.remove(0, any); }), "");
    EXPECT_EQ(readFile("abonent"), "");
    EXPECT_FALSE(std::filesystem::exists("abonent-backups")) << "nothing was kept either";
}

TEST_F(DeleteTest, TheIncompleteTailIsGoneAfterADelete) {
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records) + std::string(20, 'z'));
    store.load();
    store.remove(1, store.record(1));
    EXPECT_EQ(readFile("abonent"), withoutRecord(records, 1));
    EXPECT_EQ(readFile("abonent").size(), 152u);
}

TEST_F(DeleteTest, MissingDataFileIsReported) {
    writeFile("abonent", fileOf(numberedRecords(1)));
    store.load();
    std::filesystem::remove("abonent");
    const std::string message = messageOf<InOutError>([&] { store.remove(0, store.record(0)); });
    EXPECT_EQ(message, cp(u"Абонент не удалён: не удалось переписать файл данных «abonent» через "
                          u"файл «copf».") +
                           "\nFile not found");
    EXPECT_FALSE(std::filesystem::exists("copf"));
}

TEST_F(DeleteTest, AFailureAtAnyStepLeavesTheDataFileWholeAndNoCopyBehind) {
    const auto records = numberedRecords(5);
    const std::string before = fileOf(records);
    // Each file call of a delete, in turn, fails; the data file must be either untouched or
    // completely replaced, never missing or half written, and no partial copy is left.
    const FaultyFileSystem::Op ops[] = {
        FaultyFileSystem::Open,     FaultyFileSystem::Read,       FaultyFileSystem::Write,
        FaultyFileSystem::Size,     FaultyFileSystem::Fsync,      FaultyFileSystem::Close,
        FaultyFileSystem::Rename,   FaultyFileSystem::SyncFolder, FaultyFileSystem::Link,
        FaultyFileSystem::Mkdir,    FaultyFileSystem::ListFolder, FaultyFileSystem::Stat,
        FaultyFileSystem::MayWrite, FaultyFileSystem::Unlink};
    for (auto op : ops) {
        for (int err : {ENOSPC, EIO}) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(testing::Message()
                             << "op " << op << " call " << nth << " errno " << err);
                writeFile("abonent", before);
                std::filesystem::remove("copf");
                std::filesystem::remove_all("abonent-backups");
                SubscriberStore fresh;
                fresh.load();
                FaultyFileSystem fs;
                bool failed = false;
                Durability made = Durability::Certain;
                {
                    ScopedFileSystem use(fs);
                    fs.failAt(op, nth, err);
                    try {
                        made = fresh.remove(2, fresh.record(2));
                    } catch (const AppError&) {
                        failed = true;
                    }
                }
                const std::string after = readFile("abonent");
                if (!fs.fired()) {
                    EXPECT_FALSE(failed);
                    break; // fewer calls of this kind than nth
                }
                EXPECT_FALSE(std::filesystem::exists("copf"));
                EXPECT_EQ(made, Durability::Certain);
                if (failed)
                    EXPECT_EQ(after, before);
                else
                    EXPECT_EQ(after, withoutRecord(records, 2));
            }
        }
    }
}

TEST_F(DeleteTest, AShortWriteOfTheCopyLeavesTheDataFileUntouched) {
    const std::string before = fileOf(numberedRecords(4));
    writeFile("abonent", before);
    store.load();
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.shortWriteAt(1);
    EXPECT_EQ(runtimeText(messageOf<InOutError>([&] { store.remove(0, store.record(0)); })),
              "Disk full");
    EXPECT_EQ(readFile("abonent"), before);
    EXPECT_FALSE(std::filesystem::exists("copf"));
}

// A folder that will not confirm the new name on the disk: the delete is made, and says that it
// may not survive a power loss yet.
TEST_F(DeleteTest, ARenameTheDiskDoesNotConfirmIsMadeButNotYetCertain) {
    const auto records = numberedRecords(4);
    writeFile("abonent", fileOf(records));
    std::filesystem::create_directory("abonent-backups");
    store.load();
    FaultyFileSystem fs;
    {
        ScopedFileSystem use(fs);
        // The backup's link is synced first; the rename's sync fails, and its retry.
        fs.failAt(FaultyFileSystem::SyncFolder, 2, EIO);
        fs.failFromThenOn();
        EXPECT_EQ(store.remove(1, store.record(1)), Durability::NotYetCertain);
    }
    EXPECT_EQ(readFile("abonent"), withoutRecord(records, 1));
    EXPECT_FALSE(std::filesystem::exists("copf"));
}
