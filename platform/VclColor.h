#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// Colours as the settings file stores them: an explicit colour is red in the lowest byte, then
// green, then blue; a system colour has bit 31 set and its index in the lowest byte.
namespace VclColor {

constexpr std::int32_t clWindowText = static_cast<std::int32_t>(0x80000008u);
constexpr std::int32_t clBtnFace = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t clWindow = static_cast<std::int32_t>(0x80000005u);
constexpr std::int32_t clGreen = 0x008000;
constexpr std::int32_t clRed = 0x0000FF;
constexpr std::int32_t clBlue = 0xFF0000;

bool isSystem(std::int32_t value);

// The colour a value stands for; system colours come from the palette.
QColor toQColor(std::int32_t value, const QPalette& palette);

// An explicit colour value.
std::int32_t fromQColor(const QColor& color);

} // namespace VclColor
