#pragma once

#include "ShortString.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace strtoint {
// The value of the usual amount: decimal digits, perhaps after a minus sign, too few to
// overflow; nothing for any other text.
inline std::optional<std::int32_t> usualForm(std::string_view text) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= sign || text.size() - sign > 9)
        return std::nullopt;
    std::int32_t value = 0;
    for (std::size_t k = sign; k < text.size(); ++k) {
        const unsigned digit = static_cast<unsigned char>(text[k]) - unsigned{'0'};
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    return sign ? -value : value;
}
// Whether all eight bytes are decimal digits.
inline bool eightDigits(std::uint64_t bytes) {
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
    return ((bytes & kHigh) | (((bytes + 0x0606060606060606) & kHigh) >> 4)) == 0x3333333333333333;
}
// Every form tryStrToInt takes.
std::optional<std::int32_t> anyForm(std::string_view text);
} // namespace strtoint

// Text-to-integer conversion of amounts: optional leading blanks, an optional sign, then
// decimal digits within the signed 32-bit range, or hexadecimal digits behind "$", "x", "X",
// "0x" or "0X" that fit in 32 bits (a two's-complement pattern). Anything else, the empty
// text and trailing blanks included, is not an integer.
inline std::optional<std::int32_t> tryStrToInt(std::string_view text) {
    if (const auto value = strtoint::usualForm(text))
        return value;
    return strtoint::anyForm(text);
}

// Whether tryStrToInt takes the text.
inline bool isStrInt(std::string_view text) {
    return strtoint::usualForm(text) || strtoint::anyForm(text);
}

// As tryStrToInt, but throws ConvertError with the text.
std::int32_t StrToInt(std::string_view text);

// Decimal text of a value, with a leading minus sign when negative.
std::string IntToStr(std::int32_t value);

// Whether a field holds one to nine decimal digits and nothing else, the most common amount,
// told from its bytes eight at a time: a cheap first check for a load that needs to know only
// that an amount is an integer. tryStrToInt takes every such text, and others besides.
template <std::size_t N> bool isPlainDecimal(const ShortString<N>& field) {
    static_assert(N >= 9, "nine characters are read from the field");
    if constexpr (std::endian::native != std::endian::little) {
        const std::string_view text = field.view();
        return !text.empty() && text.size() <= 9 && text[0] != '-' &&
               strtoint::usualForm(text).has_value();
    } else {
        // For a text of n characters: which of the first eight bytes are text, and '0' for
        // each byte that is not.
        static constexpr auto kTables = [] {
            struct {
                std::uint64_t text[10]{}, zeros[10]{};
            } t;
            for (unsigned n = 1; n < 10; ++n) {
                const unsigned bytes = n < 8 ? n : 8;
                t.text[n] = bytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
                t.zeros[n] = 0x3030303030303030 & ~t.text[n];
            }
            return t;
        }();
        const unsigned size = field.len;
        if (size - 1 > 8)
            return false;
        std::uint64_t bytes;
        std::memcpy(&bytes, field.chars, sizeof bytes);
        bytes = (bytes & kTables.text[size]) | kTables.zeros[size];
        return strtoint::eightDigits(bytes) &&
               (size < 9 ||
                static_cast<unsigned>(static_cast<unsigned char>(field.chars[8])) - unsigned{'0'} <=
                    9);
    }
}
