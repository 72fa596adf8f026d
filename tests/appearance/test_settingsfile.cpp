// The settings record and its file.
#include "Errors.h"
#include "MemoryFileSystem.h"
#include "ScopedFileSystem.h"
#include "SettingsFile.h"
#include "TempDir.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
std::string bytesOf(const TNastroiki& n) {
    return std::string(reinterpret_cast<const char*>(&n), 52);
}
} // namespace

TEST(SettingsFile, OnlyLengthFourAndVklWithPeriodMarksARestore) {
    const struct {
        std::string marker;
        bool restore;
    } cases[] = {
        {std::string("\x04\xC2\xEA\xEB\x2E", 5), true},      // "Вкл."
        {std::string("\x05\xC2\xFB\xEA\xEB\x2E", 6), false}, // "Выкл."
        {std::string("\x03\xC2\xEA\xEB", 4), false},         // "Вкл"
        {std::string("\x04\xE2\xEA\xEB\x2E", 5), false},     // "вкл."
        {std::string("\x05\xC2\xEA\xEB\x2E\x2E", 6), false}, // "Вкл.."
        {std::string("\x00", 1), false},
    };
    for (const auto& c : cases) {
        SettingsFile s;
        std::memcpy(&s.Nastroiki, c.marker.data(), c.marker.size());
        EXPECT_EQ(s.restoreMarked(), c.restore);
    }
}

TEST(SettingsFile, SaveWritesOneRecordAndLeavesUnwrittenBytesAlone) {
    TempDir dir;
    SettingsFile s;
    std::memset(static_cast<void*>(&s.Nastroiki), 0x2E, sizeof s.Nastroiki);
    s.beginSave();
    s.setMarker(true);
    s.Nastroiki.CvetOkon = 0x010203;
    s.finishSave();
    const std::string b = readFile("NAstroiki");
    ASSERT_EQ(b.size(), 52u);
    EXPECT_EQ(b.substr(0, 5), std::string("\x04\xC2\xEA\xEB\x2E", 5));
    EXPECT_EQ(b.substr(5, 7), std::string(7, '\x2E'));  // the text area behind the marker
    EXPECT_EQ(b.substr(25, 3), std::string(3, '\x2E')); // the filler
    EXPECT_EQ(b.substr(12, 4), std::string("\x03\x02\x01\x00", 4));
    EXPECT_FALSE(s.FNastroiki.isOpen());
}

// The settings of a read-only folder are read: the file is opened for reading only.
TEST(SettingsFile, AReadOnlyFolderIsReadToo) {
    MemoryFileSystem fs;
    const ScopedFileSystem use(fs);
    std::string record(52, '\0');
    record[0] = 4;
    record.replace(28, 4, std::string("\x00\x02\x00\x00", 4));
    fs.put("NAstroiki", record);
    fs.setReadOnly(true);
    SettingsFile s;
    EXPECT_TRUE(s.read());
    EXPECT_EQ(s.Nastroiki.Panel3Left, 512);
    s.close();
}

TEST(SettingsFile, ReadTakesTheFirstRecordAndAShortFileFails) {
    TempDir dir;
    SettingsFile s;
    EXPECT_FALSE(s.read()) << "no file, nothing read";

    std::string record(52, '\0');
    record[0] = 4;
    record.replace(28, 4, std::string("\x00\x02\x00\x00", 4));
    writeFile("NAstroiki", record + "more");
    EXPECT_TRUE(s.read());
    EXPECT_EQ(s.Nastroiki.Panel3Left, 512);
    EXPECT_TRUE(s.FNastroiki.isOpen());
    s.close();

    // A short file: what could be read is in the record, and the file stays open.
    SettingsFile partial;
    writeFile("NAstroiki", std::string("\x05\xC2\xFB\xEA\xEB\x2E\x09", 7));
    EXPECT_EQ(codeOf([&] { partial.read(); }), 100);
    EXPECT_EQ(bytesOf(partial.Nastroiki).substr(0, 7),
              std::string("\x05\xC2\xFB\xEA\xEB\x2E\x09", 7));
    EXPECT_TRUE(partial.FNastroiki.isOpen());
}
