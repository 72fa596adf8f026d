// Files of fixed-size records: positions, failures and their codes.
#include "Channel.h"
#include "Errors.h"
#include "FaultyFileSystem.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

std::string rec(char c) { return std::string(4, c); }

} // namespace

TEST(Channel, ReadsAndWritesRecordsByPosition) {
    TempDir dir;
    Channel ch(4);
    ch.bind("f");
    ch.rewrite();
    for (char c : {'a', 'b', 'c'})
        ch.write(rec(c).data());
    EXPECT_EQ(ch.fileSize(), 3);
    ch.seek(1);
    char buf[4];
    ch.read(buf);
    EXPECT_EQ(std::string(buf, 4), "bbbb");
    EXPECT_EQ(ch.filePos(), 2);
    ch.seek(1);
    ch.write(rec('x').data());
    ch.seek(0);
    ch.read(buf);
    ch.read(buf);
    EXPECT_EQ(std::string(buf, 4), "xxxx")
        << "a write after a read must not be hidden by read-ahead";
    ch.close();
    EXPECT_EQ(readFile("f"), "aaaaxxxxcccc");
}

TEST(Channel, AnIncompleteTailIsNotARecord) {
    TempDir dir;
    writeFile("f", "aaaabbbbcc");
    Channel ch(4);
    ch.bind("f");
    ch.reset();
    EXPECT_EQ(ch.fileSize(), 2);
    char buf[4];
    ch.read(buf);
    ch.read(buf);
    EXPECT_TRUE(ch.eof());
    EXPECT_EQ(codeOf([&] { ch.read(buf); }), 100);
}

TEST(Channel, FailuresCarryTheirCodes) {
    TempDir dir;
    char buf[4] = {};
    Channel ch(4);
    ch.bind("missing");
    EXPECT_EQ(codeOf([&] { ch.reset(); }), 2);
    EXPECT_FALSE(ch.isOpen());
    ch.bind("no-such-folder/f");
    EXPECT_EQ(codeOf([&] { ch.rewrite(); }), 3);
    EXPECT_EQ(codeOf([&] { ch.reset(); }), 3);
    // A closed channel: reads, seeks and closes fail with 103, writes with 5.
    EXPECT_EQ(codeOf([&] { ch.read(buf); }), 103);
    EXPECT_EQ(codeOf([&] { ch.seek(0); }), 103);
    EXPECT_EQ(codeOf([&] { ch.close(); }), 103);
    EXPECT_EQ(codeOf([&] { ch.write(buf); }), 5);

    writeFile("f", "aaaa");
    ch.bind("f");
    ch.reset();
    ch.seek(-1);
    EXPECT_EQ(codeOf([&] { ch.read(buf); }), 100);
    ch.seek(5);
    EXPECT_EQ(codeOf([&] { ch.read(buf); }), 100);
}

TEST(Channel, BindingAgainClosesTheOpenFile) {
    TempDir dir;
    writeFile("f", "aaaa");
    Channel ch(4);
    ch.bind("f");
    ch.reset();
    ch.bind("g");
    EXPECT_FALSE(ch.isOpen());
    EXPECT_EQ(ch.name(), "g");
}

TEST(Channel, RenameReplacesTheTargetInOneStep) {
    TempDir dir;
    writeFile("a", "old!");
    writeFile("b", "new!");
    Channel ch(4);
    ch.bind("b");
    ch.rename("a");
    EXPECT_EQ(ch.name(), "a");
    EXPECT_EQ(readFile("a"), "new!");
    EXPECT_FALSE(std::filesystem::exists("b"));
}

struct InjectedFault {
    FaultyFileSystem::Op op;
    int err;
    int code;
};

TEST(Channel, InjectedSystemErrorsBecomeTheirCodes) {
    const InjectedFault cases[] = {
        {FaultyFileSystem::Open, EACCES, 5},  {FaultyFileSystem::Open, EMFILE, 4},
        {FaultyFileSystem::Read, EIO, 1117},  {FaultyFileSystem::Write, ENOSPC, 101},
        {FaultyFileSystem::Write, EIO, 1117}, {FaultyFileSystem::Size, EIO, 1117},
        {FaultyFileSystem::Fsync, EIO, 1117}, {FaultyFileSystem::Close, EIO, 1117},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        TempDir dir;
        writeFile("f", "aaaabbbb");
        FaultyFileSystem fs;
        ScopedFileSystem use(fs);
        fs.failAt(c.op, 1, c.err);
        Channel ch(4);
        ch.bind("f");
        const int code = codeOf([&] {
            ch.reset();
            char buf[4];
            ch.read(buf);
            ch.fileSize();
            ch.write("cccc");
            ch.flush();
            ch.close();
        });
        EXPECT_TRUE(fs.fired());
        EXPECT_EQ(code, c.code);
    }
}

TEST(Channel, AShortWriteIsDiskFull) {
    TempDir dir;
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.shortWriteAt(2);
    Channel ch(4);
    ch.bind("f");
    ch.rewrite();
    ch.write("aaaa");
    EXPECT_EQ(codeOf([&] { ch.write("bbbb"); }), 101);
    EXPECT_TRUE(ch.isOpen()) << "a failed write leaves the file open";
}

// Records of the data file's size: a block read ahead holds 862 of them. Reading with readSome,
// after a first read(), ends as reading record by record does: the same records in the same
// places, the same position, the same error and the same file calls.
TEST(Channel, ReadSomeStopsWhereReadingRecordByRecordStops) {
    constexpr std::size_t kSize = 76;
    struct Case {
        const char* name;
        std::size_t records;
        std::size_t tail; // bytes of a record cut short at the end
        int failingRead;  // 1-based, 0 for none
        int code;
    };
    const Case cases[] = {
        {"one block exactly", 862, 0, 0, 100},
        {"a record past the block", 863, 0, 0, 100},
        {"two blocks and a record cut short", 1729, 30, 0, 100},
        {"the second block's read fails", 1729, 30, 2, 1117},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string bytes;
        for (std::size_t i = 0; i < c.records; ++i)
            bytes.append(kSize, static_cast<char>(1 + i % 251));
        bytes.append(c.tail, '\xEE');
        writeFile("f", bytes);
        struct Outcome {
            std::string records;
            long long pos = 0;
            int code = 0;
            int reads = 0;
            bool operator==(const Outcome&) const = default;
        };
        auto readAll = [&](bool some) {
            FaultyFileSystem fs;
            ScopedFileSystem use(fs);
            if (c.failingRead > 0)
                fs.failAt(FaultyFileSystem::Read, c.failingRead, EIO);
            Channel ch(kSize);
            ch.bind("f");
            ch.reset();
            const std::size_t room = c.records + 2;
            Outcome out;
            out.records.assign(room * kSize, '\x55');
            std::size_t at = 0;
            out.code = codeOf([&] {
                for (;;) {
                    if (some && at > 0)
                        at += ch.readSome(&out.records[at * kSize], room - at);
                    else
                        ch.read(&out.records[at++ * kSize]);
                }
            });
            out.pos = ch.filePos();
            out.reads = fs.calls(FaultyFileSystem::Read);
            return out;
        };
        const Outcome one = readAll(false);
        EXPECT_EQ(one.code, c.code);
        EXPECT_TRUE(readAll(true) == one);
    }
}
