#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What the fuzz targets compare the program with: the formats restated from their definition,
// by other means than the store's own code, so that one fault cannot hide in both.

// Stops the run, so that libFuzzer keeps the input, when a result differs from the format.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mismatch with the format: %s\n", what);
        std::abort();
    }
}

// An amount text as an integer: optional leading spaces, an optional sign, then decimal
// digits within the signed 32-bit range, or hexadecimal digits behind "$", "x", "X", "0x" or
// "0X" that fit in 32 bits, taken as a two's-complement pattern that a minus sign negates.
// The text is cut into those parts and the digits are judged by their count.
inline std::optional<std::int32_t> referenceInt(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = text.substr(start);
    const bool minus = rest.front() == '-';
    if (minus || rest.front() == '+')
        rest.remove_prefix(1);
    int base = 10;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    const std::string_view digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (rest.empty() || rest.find_first_not_of(digits) != std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(std::min(rest.find_first_not_of('0'), rest.size()));
    if (rest.size() > (base == 16 ? 8u : 10u))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    if (!rest.empty())
        std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    if (base == 16) {
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (minus)
            pattern = ~pattern + 1u;
        return std::bit_cast<std::int32_t>(pattern);
    }
    const std::int64_t value =
        minus ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Decimal text of a value (an amount, or the difference of two), a minus sign in front when
// negative, built digit by digit.
inline std::string referenceDecimal(std::int64_t value) {
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return value < 0 ? "-" + digits : digits;
}

// The message of a text that is not an integer. A message is shown as a C string, so a NUL
// in the text stands there as '?' rather than cutting the message short.
inline std::string notAnInteger(std::string_view text) {
    std::string shown(text);
    std::replace(shown.begin(), shown.end(), '\0', '?');
    return "'" + shown + "' is not a valid integer value";
}
