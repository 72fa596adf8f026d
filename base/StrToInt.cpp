/*
 * Converts every accepted integer text, as the slower route tryStrToInt takes once usualForm has
 * declined. One index moves past blanks, sign and hexadecimal prefix, the digits gather in 64
 * bits, and the result is then fitted into 32.
 */
#include "StrToInt.h"

#include "Errors.h"

#include <string>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> strtoint::anyForm(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // At least one digit must follow: "-", "$" and "0x" end here.
    if (i == s.size())
        return std::nullopt;

    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = hex ? hexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        // Checked after each digit, so the next multiplication cannot overflow 64 bits, however
        // long the text.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }

    // The bits are taken as they stand: "$FFFFFFFF" gives -1, and so does "-$1".
    if (hex) {
        std::uint32_t pattern = static_cast<std::uint32_t>(value);
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }
    if (negative) {
        // The negative range reaches one further, to -2147483648; negating in 64 bits keeps that
        // case representable.
        if (value > 2147483648ull)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text) {
    if (auto v = tryStrToInt(text))
        return *v;
    throw ConvertError(std::string(text));
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }
