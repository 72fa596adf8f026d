// The record layout, the amount conversion and the failure texts.
#include "Errors.h"
#include "Records.h"
#include "StrToInt.h"
#include "TAbonent.h"
#include "Thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

TEST(Record, FieldsLieAtTheirOffsetsWithLengthBytes) {
    const TAbonent r = makeRecord(u"Иванов", "89161234567", "-40", "250", u"Вкл");
    const std::string b = bytesOf(r);
    ASSERT_EQ(b.size(), 76u);
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(b.substr(1, 6), cp(u"Иванов"));
    EXPECT_EQ(b[31], 11);
    EXPECT_EQ(b.substr(32, 11), "89161234567");
    EXPECT_EQ(b[43], 3);
    EXPECT_EQ(b.substr(44, 3), "-40");
    EXPECT_EQ(b[54], 3);
    EXPECT_EQ(b.substr(55, 3), "250");
    EXPECT_EQ(b[65], 3);
    EXPECT_EQ(b.substr(66, 3), "\xC2\xEA\xEB");
}

TEST(Record, AssignCutsToTheFieldAndKeepsTheBytesBehind) {
    TAbonent r{};
    r.Fio.assign(std::string(40, 'a'));
    EXPECT_EQ(r.Fio.len, 30);
    EXPECT_EQ(r.Fio.str(), std::string(30, 'a'));
    r.Fio.assign("bc");
    EXPECT_EQ(r.Fio.str(), "bc");
    EXPECT_EQ(r.Fio.chars[2], 'a'); // the older, longer text is still there behind the length
}

TEST(Record, BytesBehindTheLengthAreNotPartOfTheValue) {
    TAbonent a = makeRecord(u"Я", "1", "2", "3", u"Вкл");
    TAbonent b = a;
    std::memset(b.Telefon.chars + 1, 0x7F, sizeof b.Telefon.chars - 1);
    EXPECT_EQ(a.Telefon.view(), b.Telefon.view());
    EXPECT_TRUE(b.Telefon == "1");
}

struct GoodInt {
    const char* text;
    std::int32_t value;
};

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms) {
    const GoodInt cases[] = {
        {"0", 0},
        {"250", 250},
        {"-40", -40},
        {"+7", 7},
        {"007", 7},
        {"   15", 15},
        {"  -15", -15},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FF", 255},
        {"xff", 255},
        {"X10", 16},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"0x7FFFFFFF", 2147483647},
        {"00000000000000000000001", 1},
        {"999999999", 999999999},
        {"-999999999", -999999999},
        {"1000000000", 1000000000},
        {"-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
        EXPECT_TRUE(isStrInt(c.text));
    }
}

TEST(StrToInt, RejectsEverythingElseWithTheTextInTheMessage) {
    const char* cases[] = {"",    " ",          "-",           "+",    "15 ", "1 5",        "12a",
                           "a12", "2147483648", "-2147483649", "$",    "0x",  "$100000000", "1.5",
                           "1,5", "--1",        "$-1",         "0x-1", "\t5", "\xD1\xF2",   "9a",
                           "-9/", "12345678:",  "-1a"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(isStrInt(text));
        EXPECT_EQ(messageOf<ConvertError>([&] { StrToInt(text); }),
                  std::string("'").append(text).append("' is not a valid integer value"));
    }
}

// The load's first check of an amount field: one to nine digits and nothing else, whatever the
// bytes past the length hold; every text it takes is an integer.
TEST(StrToInt, PlainDecimalIsOneToNineDigitsOfTheFieldsText) {
    auto field = [](std::string_view text, char after, std::uint8_t len) {
        ShortString<10> f;
        std::memset(f.chars, after, sizeof f.chars);
        std::memcpy(f.chars, text.data(), std::min(text.size(), sizeof f.chars));
        f.len = len;
        return f;
    };
    auto expected = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<std::string> texts = {
        "",    "0",   "7",    "12345678",     "123456789", "1234567890",
        "-5",  "+5",  " 5",   "5 ",           "$FF",       "12a",
        "1/2", "12:", "\xB0", "99999999\xFF", "00000000/", "000000000"};
    // Every one and two characters, for the bytes next to the digits' range.
    for (int a = 0; a < 256; ++a) {
        texts.emplace_back(1, static_cast<char>(a));
        for (int b = 0; b < 256; ++b)
            texts.push_back({static_cast<char>(a), static_cast<char>(b)});
        texts.push_back(std::string("12345678") + static_cast<char>(a));
    }
    for (const std::string& text : texts) {
        for (char after : {'\0', '7', '\xFF', ':'}) {
            const auto f = field(text, after, static_cast<std::uint8_t>(text.size()));
            ASSERT_EQ(isPlainDecimal(f), expected(text)) << '"' << text << "\" then " << +after;
            if (isPlainDecimal(f)) {
                ASSERT_TRUE(isStrInt(text));
            }
        }
    }
    // A length past the field: its ten characters are the text.
    EXPECT_FALSE(isPlainDecimal(field("1234567890", '5', 200)));
    EXPECT_TRUE(isStrInt(field("-123456789", '5', 200).view()));
    EXPECT_FALSE(isPlainDecimal(field("-123456789", '5', 200)));
}

TEST(InOutError, MessagesFollowTheCodes) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {103, "I/O error 103"},
        {1117, "I/O error 1117"},
        {32, "I/O error 32"},
    };
    for (const auto& [code, text] : cases) {
        InOutError e(code);
        EXPECT_EQ(e.code(), code);
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(InOutError, OperatingSystemErrorsMapToTheirCodes) {
    const std::pair<int, int> cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},    {ENFILE, 4},
        {EACCES, 5},   {EPERM, 5},   {EROFS, 5},        {EISDIR, 5},    {ENOSPC, 101},
        {EDQUOT, 101}, {EFBIG, 101}, {EIO, 1117},       {EPIPE, EPIPE},
    };
    for (const auto& [err, code] : cases) {
        SCOPED_TRACE(err);
        EXPECT_EQ(ioCodeFromErrno(err), code);
    }
}
