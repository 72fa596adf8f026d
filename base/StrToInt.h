#pragma once

#include <cstddef>
#include <cstdint>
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
