#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A length-prefixed string of at most N single-byte characters, laid out as in the data
// files: one length byte, then N character bytes. Bytes past the length are not part of the
// value; assigning a shorter text leaves them as they were.
template <std::size_t N> struct ShortString {
    static_assert(N > 0 && N < 256);
    static constexpr std::size_t kMax = N;

    std::uint8_t len = 0;
    char chars[N] = {};

    std::string_view view() const { return {chars, std::min<std::size_t>(len, N)}; }
    std::string str() const { return std::string(view()); }
    bool empty() const { return len == 0; }

    // Copies the first N characters of the text; the bytes after them keep their contents.
    void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        len = static_cast<std::uint8_t>(n);
        std::memcpy(chars, text.data(), n);
    }

    bool operator==(std::string_view text) const { return view() == text; }
};
