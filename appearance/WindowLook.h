#pragma once

#include "Look.h"

#include <QFont>

#include <cstdint>

class QWidget;

// Puts a look's colour and font on a window's surface.
namespace WindowLook {

// Gives a surface its design look: a colour, and the design font in the window-text colour.
void init(QWidget* surface, std::int32_t designColor);

void setColor(QWidget* surface, std::int32_t value);
void setFont(QWidget* surface, const Look::Font& font);

// A font dialog's font as a look's: its face, size in points and style.
Look::Font fontOf(const QFont& font, std::int32_t color);
std::uint8_t styleOf(const QFont& font);

} // namespace WindowLook
