#pragma once

#include <QString>

#include <string>
#include <string_view>

// Conversion between the program's Windows-1251 texts and the widgets' QString.
QString fromCp(std::string_view bytes);
std::string toCp(const QString& text);

// The first character of `text` that Windows-1251 cannot hold, and its place (from 1), or 0 for
// the character when every one can: toCp would make it a '?'.
struct Unencodable {
    char32_t character = 0;
    int place = 0;
};
Unencodable firstUnencodable(const QString& text);

// `text` with each line break (a CR LF pair as one), tab or other control character as the space
// a one-line box shows in its place; the line breaks that end it (a spreadsheet cell copied)
// dropped.
QString withControlsAsSpaces(const QString& text);
