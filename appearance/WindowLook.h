#pragma once

#include <QFont>

#include <cstdint>

class QWidget;

// The colour and the font of a window as the appearance settings know them: colours as stored
// values (system colours included), the font's size in points, its colour and its style flags.
// The values are kept on the window's surface widget, so they come back exactly as they were
// set, whatever the screen can show.
namespace WindowLook {

// Gives a surface its design values: a colour, and the design font (size 8, window-text
// colour, no style).
void init(QWidget* surface, std::int32_t designColor);

std::int32_t color(const QWidget* surface);
void setColor(QWidget* surface, std::int32_t value);

int fontSize(const QWidget* surface);
void setFontSize(QWidget* surface, int points);
std::int32_t fontColor(const QWidget* surface);
void setFontColor(QWidget* surface, std::int32_t value);
std::uint8_t fontStyle(const QWidget* surface);
void setFontStyle(QWidget* surface, std::uint8_t style);

// A whole font from the font dialog: face, size and style, with its colour.
void setFont(QWidget* surface, const QFont& font, std::int32_t fontColor);

std::uint8_t styleOf(const QFont& font);

} // namespace WindowLook
