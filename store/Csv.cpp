#include "Csv.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "Rules.h"
#include "StrToInt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

// How the file looks in a spreadsheet, as LibreOffice Calc 7.4 opens it with the text import's
// defaults (separators ',', ';' and tab; quoted fields not forced to text; formulas not
// evaluated) and as Excel is known to open it:
// - Texts are quoted, so that a ',' or a tab in a name cannot split it in Calc, and so that the
//   import option «Format quoted field as text» makes exactly the text columns texts.
// - Under the defaults no form of the field keeps an eleven-digit phone an eleven-character
//   text: quoted or bare it becomes a number in Calc and in Excel. ="89161234567" is text in
//   Excel but shows as that literal formula in Calc; an apostrophe stays visible in Calc; a tab
//   or an invisible mark in front makes a text one character longer, and the mark would follow
//   the phone wherever it is copied. As a number it still holds all eleven digits and the
//   leading 8 (Calc shows them all; Excel keeps 15 significant digits but may show 8,92E+10 in a
//   narrow column), and readCsv takes 89161234567 and 8.9161234567E10 back.
// - A text that Excel would run as a formula is written behind an apostrophe, the usual guard:
//   Calc shows the text with its apostrophe, Excel takes it as text; readCsv takes it off again.
// - Amounts of plain decimal digits are bare numbers; the integer forms the program also takes
//   ("$FF", "0x10") are written as texts, since Excel would read "-$F1" as a cell reference.
// - ';' is the list separator of Excel in Russian; the byte-order mark makes Excel read UTF-8,
//   where without one it reads the system's ANSI code page.

namespace {

constexpr auto kFioColumn = cpLiteral(u8"Ф.И.О. абонента");
constexpr auto kTelefonColumn = cpLiteral(u8"Телефон абонента");
constexpr auto kMtrColumn = cpLiteral(u8"Сумма за (МТР)");
constexpr auto kVnesColumn = cpLiteral(u8"Сумма внесенная абонентом");
constexpr auto kBalanceColumn = cpLiteral(u8"Остаток");
constexpr auto kAktivColumn = cpLiteral(u8"Активность абонента");

constexpr auto kFieldCount = cpLiteral(u8"Полей в строке: ");
constexpr auto kFieldCountEnd = cpLiteral(u8", а должно быть ");
constexpr auto kUnclosedQuote = cpLiteral(u8"Кавычка, открывающая поле, не закрыта до конца файла");
constexpr auto kInField = cpLiteral(u8"В поле «");
constexpr auto kNoCode = cpLiteral(u8"» есть знак ");
constexpr auto kNoCodeEnd = cpLiteral(u8", которого нет в кодировке Windows-1251");
constexpr auto kNameTooLong =
    cpLiteral(u8"Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а в строке их ");
constexpr auto kPhoneWrong =
    cpLiteral(u8"» должно быть 11 знаков, каждый — цифра или пробел, а в строке «");
constexpr auto kAmountWrong =
    cpLiteral(u8"» должно быть целое число от -999999999 до 2147483647, а в строке «");
constexpr auto kActivityWrong = cpLiteral(u8"» должно быть «Вкл» или «Выкл», а в строке «");
constexpr auto kClose = cpLiteral(u8"»");
constexpr auto kBalanceOutOfRange =
    cpLiteral(u8"Остаток (сумма внесенная абонентом минус сумма за МТР) выходит за пределы от "
              u8"-2147483648 до 2147483647");
constexpr auto kNoColumn = cpLiteral(u8"В заголовке нет столбца «");
constexpr auto kColumnTwice = cpLiteral(u8"В заголовке дважды указан столбец «");
constexpr auto kNothingRead = cpLiteral(u8"»: строки файла не прочитаны");

constexpr char kBom[] = "\xEF\xBB\xBF";

std::string utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The first characters with which a spreadsheet starts a formula.
bool startsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether the text has the guard in front: an apostrophe before a formula's first character or
// before another apostrophe. The writer guards exactly the texts that would look guarded or
// would start a formula, so that taking one apostrophe off gives every text back.
bool looksGuarded(std::string_view text) {
    return text.size() > 1 && text[0] == '\'' && (startsFormula(text[1]) || text[1] == '\'');
}

bool needsGuard(std::string_view text) {
    return (!text.empty() && startsFormula(text[0])) || looksGuarded(text);
}

// A Windows-1251 text as a quoted field.
void appendText(std::string& out, std::string_view text) {
    out.push_back('"');
    if (needsGuard(text))
        out.push_back('\'');
    for (const char b : text) {
        if (b == '"')
            out.push_back('"');
        appendUtf8(out, cp1251::toUnicode(static_cast<unsigned char>(b)));
    }
    out.push_back('"');
}

// Blanks, an optional sign and decimal digits: what a spreadsheet reads as the same number.
bool isPlainNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i != std::string_view::npos && (text[i] == '-' || text[i] == '+'))
        ++i;
    return i < text.size() && text.find_first_not_of("0123456789", i) == std::string_view::npos;
}

bool isAmount(std::string_view text) {
    return text.empty() || (text.size() <= 10 && tryStrToInt(text).has_value());
}

void appendAmount(std::string& out, std::string_view text) {
    if (text.empty() || (isAmount(text) && isPlainNumber(text)))
        out.append(text);
    else
        appendText(out, text);
}

// ---- Reading ----

struct RawRow {
    int line = 0;
    std::vector<std::string> fields;
    bool unclosedQuote = false;
};

bool isBlankRow(const RawRow& row) {
    if (row.fields.size() == 1)
        return row.fields[0].find_first_not_of(" \t") == std::string::npos;
    for (const std::string& f : row.fields)
        if (!f.empty())
            return false;
    return true;
}

// Splits the file into rows of fields (RFC 4180, lenient: a quote inside an unquoted field and
// text after a closing quote are kept as they are). Rows end at LF or CRLF outside quotes.
std::vector<RawRow> splitRows(std::string_view s, char sep) {
    std::vector<RawRow> rows;
    std::size_t i = 0;
    int line = 1;
    while (i < s.size()) {
        RawRow row;
        row.line = line;
        bool rowEnded = false;
        while (!rowEnded) {
            std::string field;
            if (i < s.size() && s[i] == '"') {
                ++i;
                for (;;) {
                    if (i == s.size()) {
                        row.unclosedQuote = true;
                        break;
                    }
                    const char c = s[i++];
                    if (c == '"') {
                        if (i < s.size() && s[i] == '"') {
                            field.push_back('"');
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++line;
                    field.push_back(c);
                }
            }
            while (i < s.size() && s[i] != sep && s[i] != '\n' &&
                   !(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
                field.push_back(s[i++]);
            row.fields.push_back(std::move(field));
            if (i < s.size() && s[i] == sep) {
                ++i;
                continue;
            }
            rowEnded = true;
            if (i < s.size()) {
                i += s[i] == '\r' ? 2 : 1;
                ++line;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Of ';', ',' and tab (a spreadsheet's «Unicode text»), the one the first row that holds
// anything has most of outside quotes; ';' when none.
char detectSeparator(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        int semicolons = 0, commas = 0, tabs = 0;
        bool quoted = false, content = false;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '\n')
                break;
            else if (!quoted && c == ';')
                ++semicolons;
            else if (!quoted && c == ',')
                ++commas;
            else if (!quoted && c == '\t')
                ++tabs;
            if (c != ' ' && c != '\t' && c != '\r')
                content = true;
        }
        ++i;
        if (content) {
            if (tabs > semicolons && tabs > commas)
                return '\t';
            return commas > semicolons ? ',' : ';';
        }
    }
    return ';';
}

// UTF-16 text after its byte-order mark (little- or big-endian) as UTF-8; a lone surrogate is
// U+FFFD.
std::string utf16ToUtf8(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < s.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// The character that starts at s[i] and the bytes it takes; a byte that starts no well-formed
// character is U+FFFD on its own.
struct Decoded {
    char32_t c;
    std::size_t size;
};

Decoded decodeUtf8(std::string_view s, std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return {b, 1};
    std::size_t n;
    char32_t c;
    if (b >= 0xC2 && b < 0xE0)
        n = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b < 0xF0)
        n = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b < 0xF5)
        n = 4, c = b & 0x07;
    else
        return {0xFFFD, 1};
    if (s.size() - i < n)
        return {0xFFFD, 1};
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return {0xFFFD, 1};
        c = (c << 6) | (t & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return {0xFFFD, 1};
    return {c, n};
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeUtf8(s, i);
        if (d.c == 0xFFFD && d.size == 1)
            return false;
        i += d.size;
    }
    return true;
}

// A field in Windows-1251; `noCode` is the first character that has no code there (0 if none),
// stored as '?'.
struct Text {
    std::string bytes;
    char32_t noCode = 0;
};

Text fromUtf8(std::string_view s) {
    Text out;
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeUtf8(s, i);
        i += d.size;
        const char byte = d.c <= 0xFFFF ? cp1251::fromUnicode(static_cast<char16_t>(d.c)) : '?';
        if (byte == '?' && d.c != U'?' && !out.noCode)
            out.noCode = d.c;
        out.bytes.push_back(byte);
    }
    return out;
}

// Line breaks (a CR LF pair as one), tabs and other control characters as spaces.
std::string controlsAsSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(b < 0x20 || b == 0x7F ? ' ' : text[i]);
    }
    return out;
}

std::string codeName(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// Lower case, ё as е, blanks trimmed and runs of them made one: how a header name is compared.
std::string headerKey(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b == ' ' || b == '\t' || b == 0xA0) {
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
            continue;
        }
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
            b = static_cast<unsigned char>(b + 0x20);
        else if (b == 0xA8 || b == 0xB8)
            b = 0xE5;
        out.push_back(static_cast<char>(b));
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

enum Column { kFio, kTelefon, kMtr, kVnes, kBalance, kAktiv, kColumns };

// The names a column goes by, as headerKey makes them. The grid's own heading starts with a
// Latin C.
struct ColumnNames {
    Column column;
    std::string_view name;
};
constexpr auto kNameFio1 = cpLiteral(u8"ф.и.о. абонента");
constexpr auto kNameFio2 = cpLiteral(u8"ф.и.о.");
constexpr auto kNameFio3 = cpLiteral(u8"фио");
constexpr auto kNameTel1 = cpLiteral(u8"телефон абонента");
constexpr auto kNameTel2 = cpLiteral(u8"телефон");
constexpr auto kNameMtr1 = cpLiteral(u8"сумма за мтр");
constexpr auto kNameMtr2 = cpLiteral(u8"сумма за (мтр)");
constexpr auto kNameMtr3 = cpLiteral(u8"cумма за мтр");
constexpr auto kNameMtr4 = cpLiteral(u8"cумма за (мтр)");
constexpr auto kNameMtr5 = cpLiteral(u8"мтр");
constexpr auto kNameVnes1 = cpLiteral(u8"сумма внесенная абонентом");
constexpr auto kNameVnes2 = cpLiteral(u8"внесено");
constexpr auto kNameBalance = cpLiteral(u8"остаток");
constexpr auto kNameAktiv1 = cpLiteral(u8"активность абонента");
constexpr auto kNameAktiv2 = cpLiteral(u8"активность");
constexpr ColumnNames kColumnNames[] = {
    {kFio, kNameFio1},        {kFio, kNameFio2},     {kFio, kNameFio3},     {kTelefon, kNameTel1},
    {kTelefon, kNameTel2},    {kMtr, kNameMtr1},     {kMtr, kNameMtr2},     {kMtr, kNameMtr3},
    {kMtr, kNameMtr4},        {kMtr, kNameMtr5},     {kVnes, kNameVnes1},   {kVnes, kNameVnes2},
    {kBalance, kNameBalance}, {kAktiv, kNameAktiv1}, {kAktiv, kNameAktiv2},
};

std::string_view columnLabel(int column) {
    switch (column) {
    case kFio:
        return kFioColumn;
    case kTelefon:
        return kTelefonColumn;
    case kMtr:
        return kMtrColumn;
    case kVnes:
        return kVnesColumn;
    case kBalance:
        return kBalanceColumn;
    default:
        return kAktivColumn;
    }
}

std::optional<Column> columnNamed(std::string_view field) {
    const std::string key = headerKey(field);
    for (const ColumnNames& c : kColumnNames)
        if (key == c.name)
            return c.column;
    return std::nullopt;
}

bool isPhone(std::string_view text) {
    return text.size() == 11 && text.find_first_not_of("0123456789 ") == std::string_view::npos;
}

// The eleven digits of a phone that a spreadsheet wrote as a number with all its digits:
// 89161234567, 8.9161234567E10, 8,9161234567E+10; not 8,92E+10.
std::optional<std::string> phoneOfNumber(std::string_view text) {
    std::size_t i = 0;
    std::string digits;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        digits.push_back(text[i++]);
    int exponent = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits.push_back(text[i++]);
            --exponent;
        }
    }
    if (digits.empty())
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        int e = 0;
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && e < 100)
            e = e * 10 + (text[i++] - '0');
        if (i == start)
            return std::nullopt;
        exponent += negative ? -e : e;
    }
    if (i != text.size())
        return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (; exponent < 0; ++exponent) {
        if (digits.empty() || digits.back() != '0')
            return std::nullopt;
        digits.pop_back();
    }
    // Zeros that only the exponent supplies are digits the spreadsheet rounded away.
    if (exponent > 0 || digits.size() != 11)
        return std::nullopt;
    return digits;
}

void addReason(std::string& reasons, std::string_view reason) {
    if (!reasons.empty())
        reasons.append("; ");
    reasons.append(reason);
}

std::string quoted(std::string_view start, std::string_view column, std::string_view middle,
                   std::string_view text) {
    std::string out(start);
    out.append(column).append(middle).append(text).append(kClose);
    return out;
}

std::string headerReason(std::string_view start, int column) {
    std::string out(start);
    out.append(columnLabel(column)).append(kNothingRead);
    return out;
}

class RowReader {
public:
    RowReader(bool utf8, std::array<int, kColumns> columns, std::size_t fieldCount)
        : utf8_(utf8), columns_(columns), fieldCount_(fieldCount) {}

    // The record of the row, or why it is refused.
    std::optional<TAbonent> read(const RawRow& row, std::string& reasons) const {
        if (row.unclosedQuote) {
            reasons = kUnclosedQuote.view();
            return std::nullopt;
        }
        if (!fieldCountFits(row)) {
            reasons = std::string(kFieldCount) + std::to_string(row.fields.size()) +
                      std::string(kFieldCountEnd) + std::to_string(fieldCount_);
            return std::nullopt;
        }
        std::array<std::string, kColumns> text;
        std::array<bool, kColumns> usable{};
        for (int c = 0; c < kColumns; ++c) {
            if (c == kBalance)
                continue;
            const Text t = convert(row.fields[static_cast<std::size_t>(columns_[c])]);
            if (t.noCode) {
                addReason(reasons, std::string(kInField) + std::string(columnLabel(c)) +
                                       std::string(kNoCode) + codeName(t.noCode) +
                                       std::string(kNoCodeEnd));
                continue;
            }
            text[c] = looksGuarded(t.bytes) ? t.bytes.substr(1) : t.bytes;
            // A cell's line break (a name on two lines, say) or tab is a space in a name or an
            // activity, as the subscriber dialog makes it: it would break the list's lines.
            if (c == kFio || c == kAktiv)
                text[c] = controlsAsSpaces(text[c]);
            usable[c] = true;
        }
        if (usable[kFio] && text[kFio].size() > TAbonent{}.Fio.kMax)
            addReason(reasons, std::string(kNameTooLong) + std::to_string(text[kFio].size()));
        if (usable[kTelefon]) {
            std::string& phone = text[kTelefon];
            if (phone.empty())
                phone.assign(11, ' ');
            else if (!isPhone(phone)) {
                if (auto digits = phoneOfNumber(phone))
                    phone = *digits;
                else
                    addReason(reasons, quoted(kInField, kTelefonColumn, kPhoneWrong, phone));
            }
        }
        for (const int c : {kMtr, kVnes})
            if (usable[c] && !isAmount(text[c]))
                addReason(reasons, quoted(kInField, columnLabel(c), kAmountWrong, text[c]));
        if (usable[kMtr] && usable[kVnes] && isAmount(text[kMtr]) && isAmount(text[kVnes]) &&
            !text[kMtr].empty() && !text[kVnes].empty()) {
            const std::int64_t balance =
                std::int64_t{*tryStrToInt(text[kVnes])} - *tryStrToInt(text[kMtr]);
            if (balance < INT32_MIN || balance > INT32_MAX)
                addReason(reasons, kBalanceOutOfRange);
        }
        if (usable[kAktiv] && text[kAktiv] != kAktivVkl && text[kAktiv] != kAktivVykl)
            addReason(reasons, quoted(kInField, kAktivColumn, kActivityWrong, text[kAktiv]));
        if (!reasons.empty())
            return std::nullopt;
        TAbonent rec{};
        rec.Fio.assign(text[kFio]);
        rec.Telefon.assign(text[kTelefon]);
        rec.SummaMtr.assign(text[kMtr]);
        rec.SummaVnes.assign(text[kVnes]);
        rec.Aktivnost.assign(text[kAktiv]);
        return rec;
    }

private:
    // As many fields as the header has; empty fields after them are what a spreadsheet writes
    // for a cell used once further right.
    bool fieldCountFits(const RawRow& row) const {
        if (row.fields.size() < fieldCount_)
            return false;
        for (std::size_t k = fieldCount_; k < row.fields.size(); ++k)
            if (!row.fields[k].empty())
                return false;
        return true;
    }

    Text convert(std::string_view field) const {
        return utf8_ ? fromUtf8(field) : Text{std::string(field), 0};
    }

    bool utf8_;
    std::array<int, kColumns> columns_;
    std::size_t fieldCount_;
};

} // namespace

std::string csvOfList(std::span<const TAbonent> list) {
    std::string out(kBom);
    out += utf8(u8"\"Ф.И.О. абонента\";\"Телефон абонента\";\"Сумма за МТР\";"
                u8"\"Сумма внесенная абонентом\";\"Остаток\";\"Активность абонента\"\r\n");
    for (const TAbonent& rec : list) {
        appendText(out, rec.Fio.view());
        out.push_back(';');
        appendText(out, rec.Telefon.view());
        out.push_back(';');
        appendAmount(out, rec.SummaMtr.view());
        out.push_back(';');
        appendAmount(out, rec.SummaVnes.view());
        out.push_back(';');
        out += balanceText(rec); // as the grid shows it
        out.push_back(';');
        appendText(out, rec.Aktivnost.view());
        out += "\r\n";
    }
    return out;
}

CsvImport readCsv(std::string_view bytes) {
    // UTF-16 with its byte-order mark, as a spreadsheet saves «Unicode text», is read as the
    // same text in UTF-8.
    std::string transcoded;
    bool bom = false;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        transcoded = utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        bom = true;
    }
    if (bom)
        bytes = transcoded;
    // Lines ended by a lone CR (old Macintosh files; a line break inside a cell may still be a
    // LF): when no line ends CR LF and lone CRs outnumber LFs, each lone CR ends a line.
    std::size_t pairs = 0, lonelyCr = 0, lonelyLf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++pairs, ++i;
        else if (bytes[i] == '\r')
            ++lonelyCr;
        else if (bytes[i] == '\n')
            ++lonelyLf;
    }
    if (pairs == 0 && lonelyCr > lonelyLf) {
        std::string lines(bytes);
        std::replace(lines.begin(), lines.end(), '\r', '\n');
        transcoded = std::move(lines);
        bytes = transcoded;
    }
    // Text that is valid UTF-8 is read as UTF-8: Windows-1251 Cyrillic almost never is.
    if (bytes.starts_with(kBom)) {
        bom = true;
        bytes.remove_prefix(3);
    }
    const bool utf8 = bom || isValidUtf8(bytes);
    CsvImport result;
    std::vector<RawRow> rows = splitRows(bytes, detectSeparator(bytes));
    std::erase_if(rows, isBlankRow);
    if (rows.empty())
        return result;

    // Columns by the header's names when the first row names any, otherwise csvOfList's order.
    std::array<int, kColumns> columns = {0, 1, 2, 3, 4, 5};
    std::size_t fieldCount = kColumns;
    std::size_t first = 0;
    std::array<bool, kColumns> named{};
    bool header = false;
    const RawRow& top = rows.front();
    for (std::size_t k = 0; k < top.fields.size(); ++k) {
        const Text t = utf8 ? fromUtf8(top.fields[k]) : Text{top.fields[k], 0};
        const auto column = columnNamed(t.bytes);
        if (!column)
            continue;
        if (named[*column]) {
            result.refused.push_back({top.line, headerReason(kColumnTwice, *column)});
            return result;
        }
        named[*column] = true;
        columns[*column] = static_cast<int>(k);
        header = true;
    }
    if (header) {
        for (int c = 0; c < kColumns; ++c) {
            if (c != kBalance && !named[c]) {
                result.refused.push_back({top.line, headerReason(kNoColumn, c)});
                return result;
            }
        }
        fieldCount = 0;
        for (std::size_t k = 0; k < top.fields.size(); ++k)
            if (!top.fields[k].empty())
                fieldCount = k + 1;
        first = 1;
    }

    const RowReader reader(utf8, columns, fieldCount);
    for (std::size_t r = first; r < rows.size(); ++r) {
        std::string reasons;
        if (auto rec = reader.read(rows[r], reasons))
            result.accepted.push_back(*rec);
        else
            result.refused.push_back({rows[r].line, std::move(reasons)});
    }
    return result;
}

std::string ledgerHeader() {
    return std::string(kBom) + utf8(u8"\"Дата и время\";\"Телефон абонента\";\"Ф.И.О. абонента\";"
                                    u8"\"Сумма оплаты\";\"Сумма внесенная абонентом\"\r\n");
}

std::string ledgerLine(const std::tm& when, const TAbonent& after, std::int32_t amount) {
    char date[80];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string out(date);
    out.push_back(';');
    appendText(out, after.Telefon.view());
    out.push_back(';');
    appendText(out, after.Fio.view());
    out.push_back(';');
    out += IntToStr(amount);
    out.push_back(';');
    appendAmount(out, after.SummaVnes.view());
    out += "\r\n";
    return out;
}
