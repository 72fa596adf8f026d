#include "buttons.h"

#include "drawings.h"
#include "outputfolder.h"
#include "paint.h"

#include "PictureNames.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <stdexcept>
#include <string>

namespace artwork {

namespace {

// The main window and its shortcut panels are pale blue; dialogs use the button-face grey.
const QColor MainWindowColour(240, 251, 255);
const QColor DialogColour(240, 240, 240);

constexpr qreal LabelMargin = 6.0;

// The six strings are, in order, the three body colours from top to bottom, the border, the glow
// and the label. The relief is the same translucent white for all schemes. The host must match the
// window behind the button, or its corners will show.
ButtonColours makeColours(const char* top, const char* middle, const char* bottom,
                          const char* border, const char* glow, const char* text, QColor host) {
    return {QColor(top),
            QColor(middle),
            QColor(bottom),
            QColor(border),
            QColor(glow),
            QColor(text),
            QColor(255, 255, 255, 150),
            host};
}

// The label font for a button of the given size: 11 pixels on the full-size buttons, 10 on
// the small design pictures. A long label is first set a little tighter, then smaller; a label
// that cannot fit at all is an error rather than a clipped picture.
QFont labelFont(const QString& label, QSize size) {
    // The margin is kept on both sides: a button 121 pixels wide leaves 109 for the label.
    const qreal room = size.width() - 2 * LabelMargin;
    // A height of 25 or 24 starts at 11 pixels, a height of 20 at 10; both stop at 8.
    for (int pixels = size.height() >= 24 ? 11 : 10; pixels >= 8; --pixels) {
        QFont font = uiFont(pixels, true);
        // Seven spacings are tried at each size, from 0 down to -0.6 pixels per letter, before the
        // next smaller size.
        for (int tighter = 0; tighter <= 6; ++tighter) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1 * tighter);
            if (QFontMetricsF(font).horizontalAdvance(label) <= room)
                return font;
        }
    }
    throw std::runtime_error("the label \"" + label.toStdString() + "\" does not fit on a " +
                             std::to_string(size.width()) + " pixel button");
}

void drawLabel(QPainter& p, const QRectF& body, const QFont& font, const QString& label,
               const ButtonColours& c) {
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(label);
    // Whole pixels keep the strokes crisp; the label is centred on its capital height.
    const qreal x = std::round(body.center().x() - textWidth / 2);
    // Half the capital height below the centre: a raised button 25 pixels high has its body centre
    // at 12, so capitals 8 pixels high stand on baseline 16.
    const qreal baseline = std::round(body.center().y() + metrics.capHeight() / 2);
    p.setFont(font);
    // The relief is drawn first and one pixel lower, so the label covers all of it but a thin
    // lower edge.
    p.setPen(c.textRelief);
    p.drawText(QPointF(x, baseline + 1), label);
    p.setPen(c.text);
    p.drawText(QPointF(x, baseline), label);
}

} // namespace

ButtonColours lightBlueButton() {
    return makeColours("#e6f7ff", "#a3dcf8", "#4eaee6", "#2b77ad", "#8fe0ff", "#0a3456",
                       MainWindowColour);
}

ButtonColours greenButton() {
    return makeColours("#e0f8cf", "#98df70", "#4aae34", "#2c7a22", "#c6ff7a", "#113a08",
                       DialogColour);
}

ButtonColours yellowButton() {
    // The glow is amber: a pale one would vanish into the yellow face.
    return makeColours("#fffad6", "#ffe36e", "#f4b700", "#b07c00", "#ffb640", "#4a3000",
                       MainWindowColour);
}

ButtonColours orangeButton() {
    return makeColours("#ffe5c4", "#ffb55c", "#f3800f", "#ad5200", "#ffd27a", "#461b00",
                       DialogColour);
}

QImage renderButton(QSize size, const QString& label, const ButtonColours& colours,
                    ButtonState state) {
    const bool hover = state == ButtonState::Hover;
    const bool pressed = state == ButtonState::Pressed;
    // The mixes below read from the untouched colours and write to this copy, so the order of the
    // assignments does not change the result.
    ButtonColours c = colours;
    if (hover) {
        c.top = mix(colours.top, Qt::white, 0.35);
        c.middle = mix(colours.middle, colours.glow, 0.3);
        c.bottom = mix(colours.bottom, colours.glow, 0.25);
        c.border = mix(colours.border, Qt::black, 0.2);
    } else if (pressed) {
        // Pressed turns the shading round: the top is mixed from the bottom colour and the bottom
        // from the middle and top ones.
        c.top = mix(colours.bottom, colours.border, 0.15);
        c.middle = mix(colours.middle, colours.bottom, 0.45);
        c.bottom = mix(colours.middle, colours.top, 0.2);
        c.border = mix(colours.border, Qt::black, 0.15);
    }
    // Shadows take the button's own hue, so that a pressed yellow stays golden, not grey.
    const QColor shade = mix(colours.border, Qt::black, 0.45);

    // The format has no transparency, so the corners outside the rounded body must be filled with
    // the host colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(c.host);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    // A height of 25 gives a radius of 6, and a height of 20 gives 4.8, rounded to 5.
    const qreal radius = std::round(h * 0.24);
    // A raised button stands one pixel above its shadow; a pressed one sinks into it.
    const QRectF body(0.5, pressed ? 1.5 : 0.5, w - 1, h - 2);
    // Edges at half pixels let a one-pixel outline cover whole pixels. The body is two pixels
    // lower than the picture: at height 25 it spans 0.5 to 23.5 when raised and 1.5 to 24.5 when
    // pressed, which leaves a row for the shadow or the sinking.
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, radius, radius);

    p.setPen(Qt::NoPen);
    // The shadow is the body's shape moved down one pixel; the body painted over it next leaves
    // only the lower edge in sight.
    if (!pressed) {
        p.setBrush(mix(c.host, Qt::black, 0.22));
        p.drawRoundedRect(body.translated(0, 1), radius, radius);
    }

    QLinearGradient fill(0, body.top(), 0, body.bottom());
    if (pressed) {
        fill.setColorAt(0.0, c.top);
        fill.setColorAt(0.55, c.middle);
        fill.setColorAt(1.0, c.bottom);
    } else {
        fill.setColorAt(0.0, c.top);
        // This stop and the one at 0.52 lie almost together, which gives a visible step at
        // mid-height, where the gloss ends, instead of an even blend.
        fill.setColorAt(0.5, mix(c.top, c.middle, 0.75));
        fill.setColorAt(0.52, c.middle);
        fill.setColorAt(1.0, c.bottom);
    }
    p.setBrush(fill);
    p.drawPath(bodyPath);

    p.save();
    // Keeps the shadows, glow and gloss inside the rounded corners, though they are painted as
    // plain rectangles and ellipses.
    p.setClipPath(bodyPath);
    if (pressed) {
        // Inner shadow along the top and the sides.
        QLinearGradient top(0, body.top(), 0, body.top() + 6);
        top.setColorAt(0.0, withAlpha(shade, 110));
        top.setColorAt(1.0, withAlpha(shade, 0));
        // The whole body can be filled because past its last stop the gradient stays fully
        // transparent: only the top six pixels darken.
        p.fillRect(body, top);
        QLinearGradient left(body.left(), 0, body.left() + 4, 0);
        left.setColorAt(0.0, withAlpha(shade, 60));
        left.setColorAt(1.0, withAlpha(shade, 0));
        p.fillRect(body, left);
        // Runs from right to left, so that its dark end lies on the right edge.
        QLinearGradient right(body.right(), 0, body.right() - 4, 0);
        right.setColorAt(0.0, withAlpha(shade, 60));
        right.setColorAt(1.0, withAlpha(shade, 0));
        p.fillRect(body, right);
    } else {
        if (hover) {
            // Light welling up from the bottom edge.
            QRadialGradient glow(0.5, 0.5, 0.5);
            // The gradient's 0 to 1 coordinates are stretched over the ellipse's bounds, so the
            // light takes its flat shape.
            glow.setCoordinateMode(QGradient::ObjectBoundingMode);
            glow.setColorAt(0.0, withAlpha(c.glow, 230));
            glow.setColorAt(0.5, withAlpha(c.glow, 110));
            glow.setColorAt(1.0, withAlpha(c.glow, 0));
            p.setBrush(glow);
            // At height 25 the ellipse spans 10.5 to 38, with its bright centre at 24.25: the clip
            // cuts off the lower half and the light seems to rise from the edge.
            p.drawEllipse(QRectF(w * 0.08, h * 0.42, w * 0.84, h * 1.1));
        }
        // Gloss over the upper half.
        const QRectF glossRect(body.left() + 1.5, body.top() + 1, body.width() - 3,
                               body.height() * 0.47);
        QLinearGradient gloss(0, glossRect.top(), 0, glossRect.bottom());
        gloss.setColorAt(0.0, QColor(255, 255, 255, 200));
        gloss.setColorAt(1.0, QColor(255, 255, 255, hover ? 70 : 55));
        p.setBrush(gloss);
        p.drawRoundedRect(glossRect, radius - 1.5, radius - 1.5);
    }
    // The clip has to go before the outline, whose pen lies half outside the path and would lose
    // that half.
    p.restore();

    // Inner rim, then the outline.
    p.setBrush(Qt::NoBrush);
    const QRectF rim = body.adjusted(1, 1, -1, -1);
    if (hover)
        p.setPen(QPen(mix(c.glow, Qt::white, 0.4), 1.0));
    else if (pressed)
        p.setPen(QPen(withAlpha(shade, 40), 1.0));
    else
        p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    p.drawRoundedRect(rim, radius - 1, radius - 1);
    p.setPen(QPen(c.border, hover ? 1.6 : 1.0));
    p.drawPath(bodyPath);

    drawLabel(p, body, labelFont(label, size), label, c);
    return image;
}

void writeButtons(const OutputFolder& out) {
    struct ButtonDrawing {
        const PictureNames::PictureButton* picture;
        const char* label;
        ButtonColours colours;
        QSize size;       // of the pictures loaded from disk
        QSize designSize; // of the picture the window is built with
    };
    using namespace PictureNames;
    const ButtonDrawing drawings[] = {
        {&kStartButton, "Начать работу", lightBlueButton(), {129, 25}, {100, 20}},
        {&kFindButton, "Найти", greenButton(), {97, 25}, {100, 20}},
        {&kLookupButton, "Выдача справки", yellowButton(), {121, 25}, {120, 24}},
        {&kChartButton, "Построить график", yellowButton(), {121, 25}, {120, 24}},
        {&kDebtorsButton, "Абоненты должники", yellowButton(), {121, 25}, {120, 24}},
        {&kOkButton, "OK", orangeButton(), {105, 25}, {100, 20}},
        {&kCancelButton, "Отмена", orangeButton(), {}, {100, 20}},
        {&kSwitchOffButton, "Отключить абонента", orangeButton(), {121, 25}, {120, 24}},
        {&kSwitchOnButton, "Включить абонента", orangeButton(), {}, {120, 24}},
    };
    for (const PictureButton* button : kButtons) {
        const ButtonDrawing& d =
            drawingOf(drawings, button, button->design ? button->design : button->normal);
        const QString label = QString::fromUtf8(d.label);
        if (button->design)
            out.saveJpeg(renderButton(d.designSize, label, d.colours, ButtonState::Normal),
                         QLatin1String(button->design));
        if (!button->normal)
            continue;
        const std::pair<const char*, ButtonState> states[] = {
            {button->normal, ButtonState::Normal},
            {button->hover, ButtonState::Hover},
            {button->pressed, ButtonState::Pressed},
        };
        for (const auto& [file, state] : states)
            out.saveJpeg(renderButton(d.size, label, d.colours, state), QLatin1String(file));
    }
}

} // namespace artwork
