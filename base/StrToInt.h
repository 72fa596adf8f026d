#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Text-to-integer conversion of amounts: optional leading blanks, an optional sign, then
// decimal digits within the signed 32-bit range, or hexadecimal digits behind "$", "x", "X",
// "0x" or "0X" that fit in 32 bits (a two's-complement pattern). Anything else, the empty
// text and trailing blanks included, is not an integer.
std::optional<std::int32_t> tryStrToInt(std::string_view text);

// As tryStrToInt, but throws ConvertError with the text.
std::int32_t StrToInt(std::string_view text);

// Decimal text of a value, with a leading minus sign when negative.
std::string IntToStr(std::int32_t value);
