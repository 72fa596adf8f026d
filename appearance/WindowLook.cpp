/*
 * Keeps the colour, font size and font colour of a surface in two forms: as the stored number, in
 * a dynamic property of the widget, and as the palette or font it is drawn with. Each setter
 * updates both, and the getters read the number. The style flags have no property and are read
 * from the widget's font.
 */
#include "WindowLook.h"

#include "Fonts.h"
#include "TNastroiki.h"
#include "VclColor.h"

#include <QApplication>
#include <QWidget>

namespace WindowLook {
namespace {

constexpr char kColor[] = "lookColor";
constexpr char kFontSize[] = "lookFontSize";
constexpr char kFontColor[] = "lookFontColor";

// The colours of the standard palette, for turning system colours into real ones.
QPalette basePalette() { return QApplication::palette(); }

// Starts from the font the widget has, so a change of size keeps its face and style.
void applyFontSize(QWidget* w, int points) {
    QFont f = w->font();
    // A size that cannot be drawn leaves the text at the design height.
    if (points > 0)
        Fonts::setPointSize(f, points);
    else
        f.setPixelSize(Fonts::design().pixelSize());
    w->setFont(f);
}

} // namespace

void init(QWidget* surface, std::int32_t designColor) {
    surface->setProperty(kFontSize, 8);
    surface->setProperty(kFontColor, VclColor::clWindowText);
    surface->setFont(Fonts::design());
    setColor(surface, designColor);
}

// A surface that was never given a colour lacks the property, and toInt() then yields 0.
std::int32_t color(const QWidget* surface) { return surface->property(kColor).toInt(); }

void setColor(QWidget* surface, std::int32_t value) {
    surface->setProperty(kColor, value);
    QPalette pal = surface->palette();
    // System colours are resolved against the application's palette, so earlier changes to this
    // surface do not affect the result.
    pal.setColor(QPalette::Window, VclColor::toQColor(value, basePalette()));
    surface->setPalette(pal);
    surface->setAutoFillBackground(true);
}

int fontSize(const QWidget* surface) { return surface->property(kFontSize).toInt(); }

void setFontSize(QWidget* surface, int points) {
    // The number is stored as given: size 0 is drawn at the design height but is still read back
    // as 0.
    surface->setProperty(kFontSize, points);
    applyFontSize(surface, points);
}

std::int32_t fontColor(const QWidget* surface) { return surface->property(kFontColor).toInt(); }

void setFontColor(QWidget* surface, std::int32_t value) {
    surface->setProperty(kFontColor, value);
    const QColor c = VclColor::toQColor(value, basePalette());
    QPalette pal = surface->palette();
    // The Disabled group is left out, so disabled text keeps its own colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Active, role, c), pal.setColor(QPalette::Inactive, role, c);
    surface->setPalette(pal);
}

std::uint8_t styleOf(const QFont& font) {
    std::uint8_t s = 0;
    if (font.bold())
        s |= FontStyle::Bold;
    if (font.italic())
        s |= FontStyle::Italic;
    if (font.underline())
        s |= FontStyle::Underline;
    if (font.strikeOut())
        s |= FontStyle::StrikeOut;
    return s;
}

std::uint8_t fontStyle(const QWidget* surface) { return styleOf(surface->font()); }

// Sets all four flags, clearing those absent from the mask: style 5 gives bold and underline and
// switches italic and strikeout off.
void setFontStyle(QWidget* surface, std::uint8_t style) {
    QFont f = surface->font();
    f.setBold(style & FontStyle::Bold);
    f.setItalic(style & FontStyle::Italic);
    f.setUnderline(style & FontStyle::Underline);
    f.setStrikeOut(style & FontStyle::StrikeOut);
    surface->setFont(f);
}

void setFont(QWidget* surface, const QFont& font, std::int32_t color) {
    const int points = Fonts::pointSize(font);
    QFont f = font;
    // Sizes the font from the same number that is stored below, so both forms agree.
    Fonts::setPointSize(f, points);
    surface->setFont(f);
    surface->setProperty(kFontSize, points);
    setFontColor(surface, color);
}

} // namespace WindowLook
