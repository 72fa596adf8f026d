// The subscriber list as a spreadsheet file and back, and the payments ledger's lines; the
// written file as LibreOffice Calc opens it.
#include "Csv.h"

#include "Records.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// UTF-8 bytes of a text written in the source as UTF-16 (no characters beyond the BMP).
std::string utf8(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader =
    utf8(u"\"Ф.И.О. абонента\";\"Телефон абонента\";\"Сумма за МТР\";"
         u"\"Сумма внесенная абонентом\";\"Остаток\";\"Активность абонента\"\r\n");

// A record from Windows-1251 bytes as they are, for texts no literal spells.
TAbonent rawRecord(std::string_view fio, std::string_view tel, std::string_view mtr,
                   std::string_view vnes, std::string_view akt) {
    TAbonent r{};
    r.Fio.assign(fio);
    r.Telefon.assign(tel);
    r.SummaMtr.assign(mtr);
    r.SummaVnes.assign(vnes);
    r.Aktivnost.assign(akt);
    return r;
}

std::string describe(const TAbonent& r) {
    std::string out = "[";
    for (const std::string_view field : {r.Fio.view(), r.Telefon.view(), r.SummaMtr.view(),
                                         r.SummaVnes.view(), r.Aktivnost.view()})
        out.append(field).append("|");
    out.back() = ']';
    return out;
}

bool sameRecord(const TAbonent& a, const TAbonent& b) {
    return a.Fio.view() == b.Fio.view() && a.Telefon.view() == b.Telefon.view() &&
           a.SummaMtr.view() == b.SummaMtr.view() && a.SummaVnes.view() == b.SummaVnes.view() &&
           a.Aktivnost.view() == b.Aktivnost.view();
}

void expectRecords(const std::vector<TAbonent>& got, const std::vector<TAbonent>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(sameRecord(got[i], expected[i]))
            << "row " << i << ": " << describe(got[i]) << " expected " << describe(expected[i]);
}

std::string refusals(const CsvImport& in) {
    std::string out;
    for (const CsvRefusal& r : in.refused)
        out += std::to_string(r.line) + ": " + r.reason + "\n";
    return out;
}

const TAbonent kIvanova = makeRecord(u"Иванова Анна", "89161234567", "120", "500", u"Вкл");

} // namespace

// ---- Writing ----

TEST(CsvWrite, HeaderThenOneLinePerRecordWithTheBalance) {
    const std::vector<TAbonent> list = {
        kIvanova,
        makeRecord(u"Петров; \"Пётр\"", "8 916 123 4", "", "0", u"Выкл"),
        makeRecord(u"Сидоров", "           ", "75", "-40", u"Выкл"),
    };
    EXPECT_EQ(csvOfList(list), kBom + kHeader +
                                   utf8(u"\"Иванова Анна\";\"89161234567\";120;500;380;\"Вкл\"\r\n"
                                        u"\"Петров; \"\"Пётр\"\"\";\"8 916 123 4\";;0;;\"Выкл\"\r\n"
                                        u"\"Сидоров\";\"           \";75;-40;-115;\"Выкл\"\r\n"));
    EXPECT_EQ(csvOfList({}), kBom + kHeader);
}

TEST(CsvWrite, TextsQuotedAndFormulasGuarded) {
    struct Case {
        std::string fio; // Windows-1251
        std::string field;
    } cases[] = {
        {cp(u"Орлова"), utf8(u"\"Орлова\"")},
        {"a;b", "\"a;b\""},
        {"a,b", "\"a,b\""},
        {"a\tb", "\"a\tb\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", "\"\""},
        // What a spreadsheet would run as a formula goes behind an apostrophe.
        {"=1+1", "\"'=1+1\""},
        {"+79161234567", "\"'+79161234567\""},
        {"-5", "\"'-5\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        // Texts that already look guarded get one more, so that the reader's taking one off
        // gives them back; other apostrophes are left alone.
        {"'=x", "\"''=x\""},
        {"''", "\"'''\""},
        {"'", "\"'\""},
        {"'a", "\"'a\""},
        {"a=b", "\"a=b\""},
        {" =x", "\" =x\""},
    };
    for (const Case& c : cases) {
        TAbonent r = kIvanova;
        r.Fio.assign(c.fio);
        EXPECT_EQ(csvOfList(std::span(&r, 1)),
                  kBom + kHeader + c.field + utf8(u";\"89161234567\";120;500;380;\"Вкл\"\r\n"))
            << c.fio;
    }
}

TEST(CsvWrite, AmountsAsNumbersAndBalancesAsTheGridShowsThem) {
    struct Case {
        const char* mtr;
        const char* vnes;
        std::string fields; // charged;paid;balance
    } cases[] = {
        {"120", "500", "120;500;380"},
        {"-15", "0", "-15;0;15"},
        {" 12", "+5", " 12;+5;-7"},
        {"0", "", "0;;"},
        {"", "", ";;"},
        {"2147483647", "-999999999", "2147483647;-999999999;-3147483646"}, // no 32-bit wrap
        // Other integer forms are texts: Excel would take "-$F1" for a cell reference.
        {"$FF", "0x10", "\"$FF\";\"0x10\";-239"},
        {"-$F1", "1", "\"'-$F1\";1;242"},
        // Not integers: texts, and no balance.
        {"12,50", "1", "\"12,50\";1;"},
        {"=1", "1", "\"'=1\";1;"},
    };
    for (const Case& c : cases) {
        const TAbonent r = makeRecord(u"А", "89161234567", c.mtr, c.vnes, u"Вкл");
        EXPECT_EQ(csvOfList(std::span(&r, 1)), kBom + kHeader + utf8(u"\"А\";\"89161234567\";") +
                                                   c.fields + utf8(u";\"Вкл\"\r\n"))
            << c.mtr << " / " << c.vnes;
    }
}

// ---- Reading back what was written ----

TEST(CsvRoundTrip, EveryByteOfANameAndEveryAmountFormReadsBack) {
    std::vector<TAbonent> list;
    const std::string on = kAktivVkl, off = kAktivVykl;
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        list.push_back(rawRecord(c, "89161234567", "1", "2", on));
        list.push_back(rawRecord(c + "x" + c, "8 916 123 4", "", "", off));
        list.push_back(rawRecord(c + c + "'" + c, "           ", "-15", " 12", on));
        list.push_back(rawRecord("'" + c, "00000000000", "$FF", "0x1F", off));
        list.push_back(rawRecord("''" + c + "\"", "12345678901", "2147483647", "2147483647", on));
        list.push_back(rawRecord(c + "=", "1234567890 ", "-999999999", "-999999999", off));
    }
    for (const char* amount : {"0", "-0", "+5", "  7", "-$F1", "x7FFFFFFF", "$FFFFFFFF", "007"})
        list.push_back(rawRecord(cp(u"Сумма"), "89161234567", amount, amount, on));
    list.push_back(rawRecord(std::string(30, '\xC6'), "89161234567", "1", "1", on));
    list.push_back(rawRecord(std::string(30, '"'), "89161234567", "1", "1", on));

    // A name's control characters come back as the spaces the subscriber dialog shows for them.
    std::vector<TAbonent> expected = list;
    for (TAbonent& r : expected) {
        std::string name = r.Fio.str();
        std::replace_if(
            name.begin(), name.end(),
            [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; }, ' ');
        r.Fio.assign(name);
    }
    const CsvImport in = readCsv(csvOfList(list));
    EXPECT_EQ(refusals(in), "");
    expectRecords(in.accepted, expected);
}

// ---- Reading files that spreadsheets made ----

TEST(CsvRead, SeparatorsEncodingsQuotesAndLineEnds) {
    const std::vector<TAbonent> expected = {
        makeRecord(u"Иванова Анна", "89161234567", "120", "500", u"Вкл"),
        makeRecord(u"Петров, Пётр", "8 916 123 4", "", "-40", u"Выкл"),
    };
    const std::u16string semicolons = u"Ф.И.О. абонента;Телефон абонента;Сумма за МТР;"
                                      u"Сумма внесенная абонентом;Остаток;Активность абонента\n"
                                      u"Иванова Анна;89161234567;120;500;380;Вкл\n"
                                      u"\"Петров, Пётр\";8 916 123 4;;-40;;Выкл\n";
    const std::u16string commas = u"Ф.И.О.,Телефон,МТР,Внесено,Остаток,Активность\n"
                                  u"\"Иванова Анна\",\"89161234567\",120,500,380,\"Вкл\"\n"
                                  u"\"Петров, Пётр\",8 916 123 4,,-40,,Выкл\n";
    auto crlf = [](std::u16string_view text) {
        std::u16string out;
        for (const char16_t c : text) {
            if (c == u'\n')
                out.push_back(u'\r');
            out.push_back(c);
        }
        return out;
    };
    auto replaced = [](std::u16string text, char16_t from, char16_t to) {
        std::replace(text.begin(), text.end(), from, to);
        return text;
    };
    // UTF-16 with its byte-order mark, as a spreadsheet saves «Unicode text».
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t c : text) {
            const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            out.push_back(bigEndian ? high : low);
            out.push_back(bigEndian ? low : high);
        }
        return out;
    };
    const std::u16string tabs = replaced(semicolons, u';', u'\t');
    const std::size_t afterHeader = semicolons.find(u'\n') + 1;
    std::u16string padded = u"\n";
    padded.append(semicolons, 0, afterHeader)
        .append(u";;;;;\n   \n\n")
        .append(semicolons, afterHeader)
        .append(u"\n;\n");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with BOM, ';', LF", kBom + utf8(semicolons)},
        {"UTF-8 with BOM, ';', CRLF", kBom + utf8(crlf(semicolons))},
        {"UTF-8 without BOM, ';'", utf8(semicolons)},
        {"UTF-8 with BOM, ','", kBom + utf8(commas)},
        {"UTF-8 without BOM, ',', CRLF", utf8(crlf(commas))},
        {"Windows-1251, ';'", cp(semicolons)},
        {"Windows-1251, ',', CRLF", cp(crlf(commas))},
        {"no line end after the last row", utf8(semicolons.substr(0, semicolons.size() - 1))},
        {"blank lines and empty rows", utf8(padded)},
        {"UTF-16 little-endian, tabs, CRLF", utf16(crlf(tabs), false)},
        {"UTF-16 big-endian, ';'", utf16(semicolons, true)},
        {"UTF-8, tabs", utf8(tabs)},
        {"Windows-1251, ';', CR alone", cp(replaced(semicolons, u'\n', u'\r'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvImport in = readCsv(c.bytes);
        EXPECT_EQ(refusals(in), "");
        expectRecords(in.accepted, expected);
    }
}

TEST(CsvRead, ColumnsFoundByTheirHeaderNames) {
    const std::vector<TAbonent> ivanova = {kIvanova};
    struct Case {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"another order, a wrong balance ignored",
         u"Активность абонента;Остаток;Телефон абонента;Сумма внесенная абонентом;Сумма за "
         u"МТР;Ф.И.О. абонента\nВкл;-1;89161234567;500;120;Иванова Анна\n"},
        {"no balance column, another case and spacing, the grid's Latin C",
         u"  ТЕЛЕФОН ;фио;\u0043умма за МТР;Сумма внесённая  АБОНЕНТОМ;Активность\n"
         u"89161234567;Иванова Анна;120;500;Вкл\n"},
        {"a column of its own and an empty one after the header",
         u"Примечание;Ф.И.О.;Телефон;Сумма за (МТР);Внесено;Активность;\n"
         u"звонить вечером;Иванова Анна;89161234567;120;500;Вкл;\n"},
        {"the dialog's label of the charge", u"Ф.И.О. абонента;Телефон абонента;Сумма за "
                                             u"(МТР);Сумма внесенная абонентом;Активность "
                                             u"абонента\nИванова Анна;89161234567;120;500;Вкл\n"},
        {"no header: csvOfList's order", u"Иванова Анна;89161234567;120;500;380;Вкл\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvImport in = readCsv(kBom + utf8(c.text));
        EXPECT_EQ(refusals(in), "");
        expectRecords(in.accepted, ivanova);
    }
}

TEST(CsvRead, HeaderWithoutAColumnOrWithOneTwiceReadsNothing) {
    struct Case {
        std::u16string text;
        std::u16string reason;
    } cases[] = {
        {u"Ф.И.О.;Телефон;МТР;Внесено\nИванова;89161234567;1;2\n",
         u"В заголовке нет столбца «Активность абонента»: строки файла не прочитаны"},
        {u"Ф.И.О.;Телефон;МТР;Активность\nИванова;89161234567;1;Вкл\n",
         u"В заголовке нет столбца «Сумма внесенная абонентом»: строки файла не прочитаны"},
        {u"Ф.И.О.;Телефон;МТР;Внесено;Активность;Телефон абонента\nИ;1;1;1;Вкл;2\n",
         u"В заголовке дважды указан столбец «Телефон абонента»: строки файла не прочитаны"},
    };
    for (const Case& c : cases) {
        const CsvImport in = readCsv(utf8(u"\n" + c.text));
        EXPECT_TRUE(in.accepted.empty());
        ASSERT_EQ(in.refused.size(), 1u);
        EXPECT_EQ(in.refused[0].line, 2);
        EXPECT_EQ(in.refused[0].reason, cp(c.reason));
    }
}

TEST(CsvRead, PhonesAsTextOrAsTheNumbersSpreadsheetsWrite) {
    struct Case {
        const char* cell;
        const char* phone; // nullptr: refused
    } cases[] = {
        {"89161234567", "89161234567"},
        {"\"89161234567\"", "89161234567"},
        {"8 916 123 4", "8 916 123 4"},
        {"\"           \"", "           "},
        {"", "           "}, // an empty cell is the untouched box
        {"00000000000", "00000000000"},
        {"8.9161234567E10", "89161234567"},
        {"8,9161234567E+10", "89161234567"},
        {"8.9161234567e+010", "89161234567"},
        {"891612345670E-1", "89161234567"},
        {"89161234567.0", "89161234567"},
        {"8.9161234567E+10", "89161234567"},
        // As shown in a narrow column: the digits are gone.
        {"8.92E+10", nullptr},
        {"8,91612E+10", nullptr},
        {"8.9161234567E11", nullptr},
        {"8916123456", nullptr},
        {"891612345678", nullptr},
        {"8.91612345675E10", nullptr},
        {"8-916-123-45-67", nullptr},
        {"+79161234567", nullptr},
        {"8916123456 ", "8916123456 "},
        {"8916123456x", nullptr},
        {"E10", nullptr},
        {"8.E", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const CsvImport in = readCsv(utf8(u"Иванова;") + c.cell + utf8(u";1;2;1;Вкл\r\n"));
        if (!c.phone) {
            EXPECT_TRUE(in.accepted.empty());
            ASSERT_EQ(in.refused.size(), 1u);
            EXPECT_NE(in.refused[0].reason.find(cp(u"В поле «Телефон абонента» должно быть 11 "
                                                   u"знаков, каждый — цифра или пробел")),
                      std::string::npos)
                << in.refused[0].reason;
            continue;
        }
        EXPECT_EQ(refusals(in), "");
        ASSERT_EQ(in.accepted.size(), 1u);
        EXPECT_EQ(in.accepted[0].Telefon.str(), c.phone);
    }
}

TEST(CsvRead, RowsRefusedWithTheirLinesAndReasons) {
    const std::u16string header = u"Ф.И.О.;Телефон;МТР;Внесено;Активность\r\n";
    struct Case {
        std::u16string row;
        std::u16string reason; // empty: accepted
    } cases[] = {
        {std::u16string(30, u'Ж') + u";89161234567;;;Выкл", u""},
        {std::u16string(31, u'Ж') + u";89161234567;1;1;Вкл",
         u"Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а в строке их 31"},
        {u"А;89161234567;12,50;1;Вкл",
         u"В поле «Сумма за (МТР)» должно быть целое число от -999999999 до 2147483647, а в "
         u"строке «12,50»"},
        {u"А;89161234567;1;1e3;Вкл", u"В поле «Сумма внесенная абонентом» должно быть целое "
                                     u"число от -999999999 до 2147483647, а в строке «1e3»"},
        {u"А;89161234567;1;2147483648;Вкл", u"а в строке «2147483648»"},
        {u"А;89161234567;-2147483648;1;Вкл", u"а в строке «-2147483648»"}, // 11 characters
        {u"А;89161234567;1;12 ;Вкл", u"а в строке «12 »"},
        {u"А;89161234567;;;Вкл", u""},
        {u"А;89161234567;-1;2147483647;Вкл",
         u"Остаток (сумма внесенная абонентом минус сумма за МТР) выходит за пределы от "
         u"-2147483648 до 2147483647"},
        {u"А;89161234567;-1;2147483646;Вкл", u""},
        {u"А;8916;1;1;Вкл", u"В поле «Телефон абонента» должно быть 11 знаков, каждый — цифра "
                            u"или пробел, а в строке «8916»"},
        {u"А;89161234567;1;1;вкл",
         u"В поле «Активность абонента» должно быть «Вкл» или «Выкл», а в строке «вкл»"},
        {u"А;89161234567;1;1;Вкл ", u"а в строке «Вкл »"},
        {u"А;89161234567;1;1;", u"а в строке «»"},
        {u"А;89161234567;1;1;On", u"а в строке «On»"},
        {u"Ли Мин 李;89161234567;1;1;Вкл", u"В поле «Ф.И.О. абонента» есть знак U+674E, "
                                           u"которого нет в кодировке Windows-1251"},
        {u"А;89161234567;1;1;Вкл★",
         u"В поле «Активность абонента» есть знак U+2605, которого нет в кодировке Windows-1251"},
        {u"А;89161234567;1;1", u"Полей в строке: 4, а должно быть 5"},
        {u"А;89161234567;1;1;Вкл;лишнее", u"Полей в строке: 6, а должно быть 5"},
        {u"А;89161234567;1;1;Вкл;;", u""},
        // Every problem of the row is named.
        {std::u16string(31, u'Ж') + u";8;x;1;Да",
         u"Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а в строке их 31; В поле «Телефон "
         u"абонента» должно быть 11 знаков, каждый — цифра или пробел, а в строке «8»; В поле "
         u"«Сумма за (МТР)» должно быть целое число от -999999999 до 2147483647, а в строке «x»; "
         u"В поле «Активность абонента» должно быть «Вкл» или «Выкл», а в строке «Да»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.row));
        const CsvImport in = readCsv(kBom + utf8(header + u"\r\n" + c.row + u"\r\n"));
        if (c.reason.empty()) {
            EXPECT_EQ(refusals(in), "");
            EXPECT_EQ(in.accepted.size(), 1u);
            continue;
        }
        EXPECT_TRUE(in.accepted.empty());
        ASSERT_EQ(in.refused.size(), 1u);
        EXPECT_EQ(in.refused[0].line, 3);
        EXPECT_NE(in.refused[0].reason.find(cp(c.reason)), std::string::npos)
            << in.refused[0].reason;
    }
}

TEST(CsvRead, CharactersOutsideTheBmpAndBrokenUtf8AreRefused) {
    // With a byte-order mark the file is UTF-8 even where a byte breaks it.
    struct Case {
        std::string name;
        const char* code;
    } cases[] = {
        {"\xF0\x9F\x98\x80", "U+1F600"},
        {"\xD0", "U+FFFD"},
        {"\xC0\xAF", "U+FFFD"},
        {"\xED\xA0\x80", "U+FFFD"},
    };
    for (const Case& c : cases) {
        const CsvImport in = readCsv(kBom + c.name + utf8(u";89161234567;1;1;1;Вкл\r\n"));
        EXPECT_TRUE(in.accepted.empty());
        ASSERT_EQ(in.refused.size(), 1u);
        EXPECT_NE(in.refused[0].reason.find(std::string(" ") + c.code + ","), std::string::npos)
            << in.refused[0].reason;
    }
}

// Lines ended by a lone CR, one cell holding a line feed (as a spreadsheet writes a break in a
// cell); a character past U+FFFF in UTF-16 is named as itself.
TEST(CsvRead, LoneCrLinesAndCharactersPastTheBasicPlane) {
    const std::string file = kBom + utf8(u"Ф.И.О.;Телефон;МТР;Внесено;Активность\r"
                                         u"\"Иванова\nАнна\";89161234567;1;2;Вкл\r"
                                         u"Петров;89031112233;3;4;Выкл\r");
    const CsvImport in = readCsv(file);
    EXPECT_EQ(refusals(in), "");
    ASSERT_EQ(in.accepted.size(), 2u);
    EXPECT_EQ(in.accepted[0].Fio.str(), cp(u"Иванова Анна"));
    EXPECT_EQ(in.accepted[1].Fio.str(), cp(u"Петров"));

    // «Иванов😀» in UTF-16 little-endian: the emoji is a surrogate pair.
    std::string utf16 = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"Иванов\U0001F600;89161234567;1;2;0;Вкл\r\n")) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    const CsvImport emoji = readCsv(utf16);
    ASSERT_EQ(emoji.refused.size(), 1u);
    EXPECT_NE(emoji.refused[0].reason.find("U+1F600"), std::string::npos)
        << emoji.refused[0].reason;
}

TEST(CsvRead, LineNumbersCountTheLinesInsideQuotedFields) {
    const std::string file = kBom + utf8(u"\"Иванова\r\nАнна\";89161234567;1;1;0;Вкл\r\n"
                                         u"\r\n"
                                         u"Б;1;1;1;0;Вкл\r\n"
                                         u"\"В \"\"Ка\r\n\r\nвычки\"\"\";89161234567;1;1;0;Нет\r\n"
                                         u"\"Г;89161234567;1;1;0;Вкл\r\n");
    const CsvImport in = readCsv(file);
    ASSERT_EQ(in.accepted.size(), 1u);
    EXPECT_EQ(in.accepted[0].Fio.str(), cp(u"Иванова Анна")); // the cell's line break a space
    ASSERT_EQ(in.refused.size(), 3u) << refusals(in);
    EXPECT_EQ(in.refused[0].line, 4);
    EXPECT_EQ(in.refused[1].line, 5);
    EXPECT_NE(in.refused[1].reason.find(cp(u"а в строке «Нет»")), std::string::npos);
    EXPECT_EQ(in.refused[2].line, 8);
    EXPECT_EQ(in.refused[2].reason, cp(u"Кавычка, открывающая поле, не закрыта до конца файла"));
}

TEST(CsvRead, GuardedTextsComeBackWithoutTheirApostrophe) {
    struct Case {
        std::string cell; // UTF-8
        std::string fio;  // Windows-1251
    } cases[] = {
        // As a spreadsheet writes the texts back, unquoted, and as csvOfList writes them.
        {"'=1+1", "=1+1"},
        {"\"'-5\"", "-5"},
        {"''=x", "'=x"},
        {"'''", "''"},
        {"\"'\t\"", " "}, // a tab, as a space
        // Not guards.
        {"'a", "'a"},
        {"'", "'"},
        // A text is a text: nothing is run.
        {"=1+1", "=1+1"},
        {utf8(u"'Иванов"), cp(u"'Иванов")},
    };
    for (const Case& c : cases) {
        const CsvImport in = readCsv(kBom + c.cell + utf8(u";89161234567;1;1;0;Вкл\r\n"));
        EXPECT_EQ(refusals(in), "") << c.cell;
        ASSERT_EQ(in.accepted.size(), 1u) << c.cell;
        EXPECT_EQ(in.accepted[0].Fio.str(), c.fio) << c.cell;
    }
}

TEST(CsvRead, EmptyFilesHoldNoRows) {
    for (const std::string& bytes : {std::string(), kBom, std::string("\r\n\n"), kBom + kHeader}) {
        const CsvImport in = readCsv(bytes);
        EXPECT_TRUE(in.accepted.empty());
        EXPECT_TRUE(in.refused.empty());
    }
}

// ---- The payments ledger ----

TEST(Ledger, HeaderAndPaymentLines) {
    EXPECT_EQ(ledgerHeader(), kBom + utf8(u"\"Дата и время\";\"Телефон абонента\";\"Ф.И.О. "
                                          u"абонента\";\"Сумма оплаты\";\"Сумма внесенная "
                                          u"абонентом\"\r\n"));
    std::tm when{};
    when.tm_year = 127;
    when.tm_mon = 0;
    when.tm_mday = 3;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(ledgerLine(when, kIvanova, 250),
              utf8(u"2027-01-03 14:05:09;\"89161234567\";\"Иванова Анна\";250;500\r\n"));
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 59;
    EXPECT_EQ(ledgerLine(when, makeRecord(u"=Ли; \"Ма\"", "8 916 123 4", "0", "$10", u"Вкл"), -5),
              utf8(u"2026-12-31 23:59:59;\"8 916 123 4\";\"'=Ли; \"\"Ма\"\"\";-5;\"$10\"\r\n"));
}

// ---- The file in LibreOffice Calc ----

namespace {

std::string soffice() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(':'), rest.size());
        const std::filesystem::path candidate =
            std::filesystem::path(rest.substr(0, end)) / "soffice";
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return {};
}

struct Cell {
    std::string type;  // office:value-type: "string", "float", ...
    std::string value; // office:value of a number
    std::string text;  // what the cell shows, UTF-8
};

std::string attribute(std::string_view tag, std::string_view name) {
    const std::string key = std::string(" ") + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    return std::string(tag.substr(start, tag.find('"', start) - start));
}

// The text of a cell's paragraphs: entities, spaces, tabs and line breaks as they read.
std::string cellText(std::string_view xml) {
    std::string out;
    bool inside = false, first = true;
    for (std::size_t i = 0; i < xml.size();) {
        if (xml[i] == '<') {
            const std::size_t end = xml.find('>', i);
            const std::string_view tag = xml.substr(i, end + 1 - i);
            if (tag.starts_with("<text:p")) {
                if (!first)
                    out.push_back('\n');
                first = false;
                inside = !tag.ends_with("/>");
            } else if (tag == "</text:p>") {
                inside = false;
            } else if (tag.starts_with("<text:s")) {
                const std::string count = attribute(tag, "text:c");
                out.append(count.empty() ? 1 : std::stoul(count), ' ');
            } else if (tag.starts_with("<text:tab")) {
                out.push_back('\t');
            } else if (tag.starts_with("<text:line-break")) {
                out.push_back('\n');
            }
            i = end + 1;
            continue;
        }
        if (inside && xml[i] == '&') {
            const std::size_t end = xml.find(';', i);
            const std::string_view entity = xml.substr(i, end + 1 - i);
            static const std::map<std::string_view, char> kEntities = {
                {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
            const auto found = kEntities.find(entity);
            out.push_back(found == kEntities.end() ? '?' : found->second);
            i = end + 1;
            continue;
        }
        if (inside)
            out.push_back(xml[i]);
        ++i;
    }
    return out;
}

// The cells of the first sheet of a flat OpenDocument spreadsheet, row by row.
std::vector<std::vector<Cell>> sheetCells(const std::string& fods) {
    std::vector<std::vector<Cell>> rows;
    std::size_t at = fods.find("<table:table ");
    for (at = fods.find("<table:table-row", at); at != std::string::npos;
         at = fods.find("<table:table-row", at)) {
        const std::size_t rowEnd = fods.find("</table:table-row>", at);
        const std::string_view row(fods.data() + at, rowEnd - at);
        std::vector<Cell> cells;
        for (std::size_t c = row.find("<table:table-cell"); c != std::string_view::npos;
             c = row.find("<table:table-cell", c + 1)) {
            const std::size_t tagEnd = row.find('>', c);
            const std::string_view tag = row.substr(c, tagEnd + 1 - c);
            Cell cell{attribute(tag, "office:value-type"), attribute(tag, "office:value"), {}};
            if (!tag.ends_with("/>"))
                cell.text = cellText(
                    row.substr(tagEnd + 1, row.find("</table:table-cell>", c) - tagEnd - 1));
            const std::string repeated = attribute(tag, "table:number-columns-repeated");
            const unsigned long times = repeated.empty() ? 1 : std::stoul(repeated);
            for (unsigned long k = 0; k < times && k < 16; ++k)
                cells.push_back(cell);
        }
        rows.push_back(std::move(cells));
        at = rowEnd;
    }
    return rows;
}

struct CalcTest : ::testing::Test {
    TempDir dir;
    std::string office = soffice();

    void SetUp() override {
        if (office.empty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }

    // The file as Calc opens it with the text import's options, saved as a flat spreadsheet.
    std::vector<std::vector<Cell>> openInCalc(const std::string& csv, const std::string& options,
                                              const std::string& name) {
        writeFile(name + ".csv", csv);
        const std::string command =
            "'" + office + "' -env:UserInstallation=file://" + (dir.path() / "profile").string() +
            " --headless --infilter='Text - txt - csv (StarCalc):" + options +
            "' --convert-to fods --outdir '" + dir.path().string() + "' '" + name +
            ".csv' > soffice.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile("soffice.log");
        const std::string fods = readFile(name + ".fods");
        EXPECT_FALSE(fods.empty()) << readFile("soffice.log");
        return sheetCells(fods);
    }
};

// Calc's text import as a fresh profile has it: separators ',', ';' and tab, '"' around texts,
// UTF-8 (which the byte-order mark tells), quoted fields not forced to text, no special numbers,
// formulas not evaluated.
constexpr const char* kCalcDefaults = "44/59/9,34,76,1,,0,false,false,false,false,false,0,false";
// The same with «Format quoted field as text» on.
constexpr const char* kQuotedAsText = "44/59/9,34,76,1,,0,true,false,false,false,false,0,false";

const std::vector<TAbonent> kSheetList = {
    kIvanova,
    makeRecord(u"Петров, Пётр; \"Петя\"", "8 916 123 4", "75", "0", u"Выкл"),
    makeRecord(u"=1+1", "80000000001", "-20", "", u"Вкл"),
};

} // namespace

TEST_F(CalcTest, NamesTextsAmountsNumbersAndPhonesNumbersWithTheDefaults) {
    const auto rows = openInCalc(csvOfList(kSheetList), kCalcDefaults, "defaults");
    ASSERT_EQ(rows.size(), 4u);
    const char16_t* headings[] = {u"Ф.И.О. абонента", u"Телефон абонента",
                                  u"Сумма за МТР",    u"Сумма внесенная абонентом",
                                  u"Остаток",         u"Активность абонента"};
    ASSERT_EQ(rows[0].size(), 6u);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(rows[0][c].text, utf8(headings[c]));

    ASSERT_EQ(rows[1].size(), 6u);
    EXPECT_EQ(rows[1][0].type, "string");
    EXPECT_EQ(rows[1][0].text, utf8(u"Иванова Анна"));
    // Eleven digits are a number here, every digit and the leading 8 kept.
    EXPECT_EQ(rows[1][1].type, "float");
    EXPECT_EQ(rows[1][1].value, "89161234567");
    EXPECT_EQ(rows[1][2].type, "float");
    EXPECT_EQ(rows[1][2].value, "120");
    EXPECT_EQ(rows[1][3].value, "500");
    EXPECT_EQ(rows[1][4].type, "float");
    EXPECT_EQ(rows[1][4].value, "380");
    EXPECT_EQ(rows[1][5].type, "string");
    EXPECT_EQ(rows[1][5].text, utf8(u"Вкл"));

    ASSERT_EQ(rows[2].size(), 6u); // the ',' and ';' in the name split nothing
    EXPECT_EQ(rows[2][0].text, utf8(u"Петров, Пётр; \"Петя\""));
    EXPECT_EQ(rows[2][1].type, "string");
    EXPECT_EQ(rows[2][1].text, "8 916 123 4");
    EXPECT_EQ(rows[2][4].value, "-75");

    // The formula stays a text; the empty paid amount leaves the balance empty.
    ASSERT_GE(rows[3].size(), 6u);
    EXPECT_EQ(rows[3][0].type, "string");
    EXPECT_EQ(rows[3][0].text, "'=1+1");
    EXPECT_EQ(rows[3][2].value, "-20");
    EXPECT_EQ(rows[3][3].type, "");
    EXPECT_EQ(rows[3][4].type, "");
    EXPECT_EQ(rows[3][5].text, utf8(u"Вкл"));
}

TEST_F(CalcTest, PhonesElevenCharacterTextsWhenQuotedFieldsAreTexts) {
    const auto rows = openInCalc(csvOfList(kSheetList), kQuotedAsText, "quoted");
    ASSERT_EQ(rows.size(), 4u);
    const char* phones[] = {"89161234567", "8 916 123 4", "80000000001"};
    const char* charged[] = {"120", "75", "-20"};
    for (int r = 1; r <= 3; ++r) {
        ASSERT_GE(rows[r].size(), 6u);
        EXPECT_EQ(rows[r][0].type, "string");
        EXPECT_EQ(rows[r][1].type, "string");
        EXPECT_EQ(rows[r][1].text, phones[r - 1]);
        EXPECT_EQ(rows[r][2].type, "float");
        EXPECT_EQ(rows[r][2].value, charged[r - 1]);
    }
    EXPECT_EQ(rows[1][0].text, utf8(u"Иванова Анна"));
    EXPECT_EQ(rows[1][4].value, "380");
}
