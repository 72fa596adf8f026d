// Small painting helpers shared by the pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace artwork {

// Colour between a (t = 0) and b (t = 1), alpha included.
inline QColor mix(const QColor& a, const QColor& b, qreal t) {
    const auto lerp = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

inline QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Liberation Sans, with DejaVu Sans standing in where it is missing.
inline QFont uiFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

inline QFont displayFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// 0 before start, 1 after start + length, linear in between.
inline qreal progress(qreal now, qreal start, qreal length) {
    return std::clamp((now - start) / length, 0.0, 1.0);
}

inline qreal easeInOut(qreal t) { return t * t * (3 - 2 * t); }

inline qreal easeOut(qreal t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

} // namespace artwork
