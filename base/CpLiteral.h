#pragma once

#include <cstddef>
#include <string_view>

// Windows-1251 text made at compile time from a UTF-8 literal, so that the program's own
// Russian messages can be written as they read: cpLiteral(u8"Ничего не записано.").
// A character with no Windows-1251 code stops the build.
template <std::size_t N> struct CpText {
    char data[N] = {};
    std::size_t size = 0;

    constexpr const char* c_str() const { return data; }
    constexpr std::string_view view() const { return {data, size}; }
    constexpr operator std::string_view() const { return view(); }
};

namespace cpliteral_detail {

// The Windows-1251 code of a character outside ASCII; the build fails for any other.
consteval unsigned char codeOf(char32_t c) {
    if (c >= 0x410 && c <= 0x44F)
        return static_cast<unsigned char>(0xC0 + (c - 0x410));
    switch (c) {
    case 0x401:
        return 0xA8; // Ё
    case 0x451:
        return 0xB8; // ё
    case 0xAB:
        return 0xAB; // «
    case 0xBB:
        return 0xBB; // »
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x2116:
        return 0xB9; // №
    case 0xA0:
        return 0xA0;
    default:
        throw "no Windows-1251 code for this character";
    }
}

} // namespace cpliteral_detail

template <std::size_t N> consteval CpText<N> cpLiteral(const char8_t (&utf8)[N]) {
    CpText<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {
        const unsigned b = utf8[i];
        char32_t c = 0;
        if (b < 0x80) {
            out.data[out.size++] = static_cast<char>(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            c = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            i += 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            i += 3;
        } else {
            throw "no Windows-1251 code for this character";
        }
        out.data[out.size++] = static_cast<char>(cpliteral_detail::codeOf(c));
    }
    return out;
}
