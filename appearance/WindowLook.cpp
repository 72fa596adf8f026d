#include "WindowLook.h"

#include "Fonts.h"
#include "TNastroiki.h"
#include "VclColor.h"

#include <QApplication>
#include <QWidget>

namespace WindowLook {
namespace {

// The colours of the standard palette, for turning system colours into real ones.
QPalette basePalette() { return QApplication::palette(); }

void setFontColor(QWidget* surface, std::int32_t value) {
    const QColor c = VclColor::toQColor(value, basePalette());
    QPalette pal = surface->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Active, role, c), pal.setColor(QPalette::Inactive, role, c);
    surface->setPalette(pal);
}

} // namespace

void init(QWidget* surface, std::int32_t designColor) {
    surface->setFont(Fonts::design());
    setColor(surface, designColor);
}

void setColor(QWidget* surface, std::int32_t value) {
    QPalette pal = surface->palette();
    pal.setColor(QPalette::Window, VclColor::toQColor(value, basePalette()));
    surface->setPalette(pal);
    surface->setAutoFillBackground(true);
}

void setFont(QWidget* surface, const Look::Font& font) {
    QFont f = font.face ? *font.face : Fonts::design();
    // A size that cannot be drawn leaves the text at the design height.
    if (font.points > 0)
        Fonts::setPointSize(f, font.points);
    else
        f.setPixelSize(Fonts::design().pixelSize());
    f.setBold(font.style & FontStyle::Bold);
    f.setItalic(font.style & FontStyle::Italic);
    f.setUnderline(font.style & FontStyle::Underline);
    f.setStrikeOut(font.style & FontStyle::StrikeOut);
    surface->setFont(f);
    setFontColor(surface, font.color);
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

Look::Font fontOf(const QFont& font, std::int32_t color) {
    return {font, Fonts::pointSize(font), color, styleOf(font)};
}

} // namespace WindowLook
