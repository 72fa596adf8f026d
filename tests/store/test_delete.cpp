// Deleting a record through the copy file.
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
    int asked = 0;

    std::function<bool()> answer(bool ok) {
        return [this, ok] {
            ++asked;
            return ok;
        };
    }
};

std::string withoutRecord(const std::vector<TAbonent>& records, std::size_t gone) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i != gone)
            out += bytesOf(records[i]);
    return out;
}

} // namespace

TEST_F(DeleteTest, ConfirmedDeleteRemovesThatRecord) {
    const auto records = numberedRecords(5);
    writeFile("abonent", fileOf(records));
    EXPECT_TRUE(store.DeleteSapis(2, answer(true)));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile("abonent"), withoutRecord(records, 2));
    EXPECT_FALSE(std::filesystem::exists("copf"));
    EXPECT_FALSE(store.FAbonent.isOpen());
    EXPECT_FALSE(store.FCopf.isOpen());
}

TEST_F(DeleteTest, CancelledDeleteKeepsEveryRecord) {
    const std::string before = fileOf(numberedRecords(5));
    writeFile("abonent", before);
    EXPECT_TRUE(store.DeleteSapis(2, answer(false)));
    EXPECT_EQ(readFile("abonent"), before);
}

TEST_F(DeleteTest, APositionThatNamesNoRecordAsksNothing) {
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    for (long long pos : {-1LL, 3LL, 65535LL}) {
        EXPECT_FALSE(store.DeleteSapis(pos, answer(true)));
        EXPECT_EQ(readFile("abonent"), before);
        EXPECT_FALSE(std::filesystem::exists("copf")) << "no copy is left behind";
    }
    EXPECT_EQ(asked, 0);
    writeFile("abonent", "");
    EXPECT_FALSE(store.DeleteSapis(0, answer(true)));
    EXPECT_EQ(asked, 0);
}

TEST_F(DeleteTest, TheIncompleteTailIsGoneAfterADelete) {
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records) + std::string(20, 'z'));
    store.DeleteSapis(1, answer(true));
    EXPECT_EQ(readFile("abonent"), withoutRecord(records, 1));
    EXPECT_EQ(readFile("abonent").size(), 152u);
}

TEST_F(DeleteTest, MissingDataFileIsReported) {
    EXPECT_EQ(messageOf<InOutError>([&] { store.DeleteSapis(0, answer(true)); }), "File not found");
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(std::filesystem::exists("copf"));
}

TEST_F(DeleteTest, AFailureAtAnyStepLeavesTheDataFileWhole) {
    const std::string before = fileOf(numberedRecords(5));
    // Each file call of a delete, in turn, fails; the data file must be either untouched or
    // completely replaced, never missing or half written.
    const FaultyFileSystem::Op ops[] = {
        FaultyFileSystem::Open,   FaultyFileSystem::Read,       FaultyFileSystem::Write,
        FaultyFileSystem::Size,   FaultyFileSystem::Fsync,      FaultyFileSystem::Close,
        FaultyFileSystem::Rename, FaultyFileSystem::SyncFolder, FaultyFileSystem::Link,
        FaultyFileSystem::Mkdir,  FaultyFileSystem::ListFolder};
    for (auto op : ops) {
        for (int err : {ENOSPC, EIO}) {
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(testing::Message()
                             << "op " << op << " call " << nth << " errno " << err);
                writeFile("abonent", before);
                std::filesystem::remove("copf");
                std::filesystem::remove_all("abonent-backups");
                FaultyFileSystem fs;
                ScopedFileSystem use(fs);
                fs.failAt(op, nth, err);
                bool failed = false;
                try {
                    SubscriberStore fresh;
                    fresh.DeleteSapis(2, [] { return true; });
                } catch (const AppError&) {
                    failed = true;
                }
                const std::string after = readFile("abonent");
                if (!fs.fired()) {
                    EXPECT_FALSE(failed);
                    break; // fewer calls of this kind than nth
                }
                if (op == FaultyFileSystem::SyncFolder) {
                    // A folder sync that fails once is tried again: the delete is done.
                    EXPECT_FALSE(failed);
                    EXPECT_EQ(after, withoutRecord(numberedRecords(5), 2));
                    continue;
                }
                EXPECT_TRUE(failed);
                EXPECT_TRUE(after == before || after == withoutRecord(numberedRecords(5), 2))
                    << "data file of " << after.size() << " bytes";
            }
        }
    }
}

TEST_F(DeleteTest, AShortWriteOfTheCopyLeavesTheDataFileUntouched) {
    const std::string before = fileOf(numberedRecords(4));
    writeFile("abonent", before);
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.shortWriteAt(2);
    EXPECT_EQ(messageOf<InOutError>([&] { store.DeleteSapis(0, [] { return true; }); }),
              "Disk full");
    EXPECT_EQ(readFile("abonent"), before);
}
