#include "Fonts.h"

#include <QFile>
#include <QFontDatabase>

#include <cmath>

namespace Fonts {
namespace {
// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(n >= 0 ? (n + half) / c : (n - half) / c);
}
} // namespace

void install() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The metric-compatible face shipped with Debian's fonts-wine lies outside fontconfig's path.
    const QString wineFace = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    bool haveFace = false;
    if (QFile::exists(wineFace)) {
        const int id = QFontDatabase::addApplicationFont(wineFace);
        haveFace = id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(
                                  QStringLiteral("MS Sans Serif"));
    }
    if (!haveFace)
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
}

QFont design() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    return f;
}

int pixelsFromPoints(int points) { return mulDiv(points, 96, 72); }
int pointsFromPixels(int pixels) { return mulDiv(pixels, 72, 96); }

int pointSize(const QFont& font) {
    if (font.pixelSize() > 0)
        return pointsFromPixels(font.pixelSize());
    return static_cast<int>(std::lround(font.pointSizeF()));
}

void setPointSize(QFont& font, int points) {
    const int px = pixelsFromPoints(points);
    // A zero or negative size cannot be drawn; Qt then keeps a minimal one.
    font.setPixelSize(px > 0 ? px : 1);
}

} // namespace Fonts
