#pragma once

#include <string>
#include <string_view>

// Windows-1251, the single-byte encoding of every text the program keeps in memory and in
// files. Every byte 0-255 decodes to one UTF-16 code unit and encodes back to the same byte;
// 0x98, which the code page leaves undefined, maps to U+0098.
namespace cp1251 {

// The UTF-16 code unit for a byte.
char16_t toUnicode(unsigned char byte);

// The byte for a UTF-16 code unit, or '?' for a character the code page cannot hold.
char fromUnicode(char16_t ch);

std::u16string decode(std::string_view bytes);
// Surrogate pairs (characters outside the Basic Multilingual Plane) become one '?'.
std::string encode(std::u16string_view text);

// UTF-8 text (a file name, say) in Windows-1251; a byte that starts no valid character and a
// character the code page cannot hold become '?'.
std::string fromUtf8(std::string_view utf8);

} // namespace cp1251
