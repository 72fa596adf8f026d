#include "Fonts.h"

#include <QStringList>

#include <cmath>

namespace Fonts {
namespace {
// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(n >= 0 ? (n + half) / c : (n - half) / c);
}

int pixelsFromPoints(int points) { return mulDiv(points, 96, 72); }
int pointsFromPixels(int pixels) { return mulDiv(pixels, 72, 96); }
} // namespace

void install() {
    // The windows were laid out for "MS Sans Serif"; Liberation Sans has the metrics of Arial and
    // keeps every text of the design within a pixel of its place, at every size and weight. The
    // design font asks for it by name, as a face that is not installed costs a fontconfig
    // fallback at every font load; where it is missing, its substitutes stand in.
    const QStringList nearest = {QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Liberation Sans"), nearest);
    for (const QString& face : {QStringLiteral("MS Sans Serif"), QStringLiteral("Arial")})
        QFont::insertSubstitutions(face, QStringList{QStringLiteral("Liberation Sans")} + nearest);
}

QFont design() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    return f;
}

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
