#pragma once

#include <QString>

#include <string>
#include <string_view>

// Conversion between the program's Windows-1251 texts and the widgets' QString.
QString fromCp(std::string_view bytes);
std::string toCp(const QString& text);
