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
