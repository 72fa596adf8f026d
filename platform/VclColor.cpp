/*
 * Translates between stored 32-bit colour values and QColor. Bit 31 decides the way in: explicit
 * values are unpacked byte by byte, system ones are looked up by index in the given palette. The
 * way out gives explicit values only, so a system colour sent through both functions comes back
 * fixed and no longer follows the palette.
 */
#include "VclColor.h"

namespace VclColor {

bool isSystem(std::int32_t value) { return (static_cast<std::uint32_t>(value) & 0x80000000u) != 0; }

QColor toQColor(std::int32_t value, const QPalette& pal) {
    const auto v = static_cast<std::uint32_t>(value);
    if (!isSystem(value))
        return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                      static_cast<int>((v >> 16) & 0xFF));
    // Only the lowest byte selects the role: clBtnFace, 0x8000000F, gives index 15 and so the
    // Button colour. Indexes without a case get the Window colour.
    switch (v & 0xFF) {
    case 4:  // menu
    case 15: // button face
    case 22: // 3D light
        return pal.color(QPalette::Button);
    case 5: // window
        return pal.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::WindowText);
    case 13:
        return pal.color(QPalette::Highlight);
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 16:
        return pal.color(QPalette::Mid);
    case 17:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Light);
    case 21:
        return pal.color(QPalette::Shadow);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 9: // caption text
    case 19:
        return pal.color(QPalette::BrightText);
    default:
        return pal.color(QPalette::Window);
    }
}

// Alpha is dropped; red 0, green 128, blue 0 gives 0x008000, the value of clGreen.
std::int32_t fromQColor(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.red()) |
                                     (static_cast<std::uint32_t>(c.green()) << 8) |
                                     (static_cast<std::uint32_t>(c.blue()) << 16));
}

} // namespace VclColor
