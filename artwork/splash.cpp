#include "splash.h"

#include "Rle8Writer.h"
#include "outputfolder.h"
#include "paint.h"
#include "palette.h"
#include "telephone.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace artwork {

namespace {

// Everything moves during the first frames; the rest hold the final picture.
constexpr int MovingFrames = SplashFrames - SplashSteadyFrames;

constexpr int FadeInFrames = 7;
constexpr int DialStart = 4;
constexpr std::array DialledDigits{3, 0, 2};
constexpr int LineStagger = 4;
constexpr int CallFrames = 10;
constexpr int LampFrames = 5;
constexpr int TitleStart = 48;
constexpr int LetterStagger = 3;
constexpr int LetterFrames = 9;
constexpr int UnderlineStart = 98;
constexpr int SubtitleStart = 104;
constexpr int GlowStart = 100;
constexpr int SheenStart = 112;
constexpr int SheenFrames = MovingFrames - SheenStart;

constexpr qreal TitleBaseline = 300;
constexpr qreal UnderlineY = 318.5;
constexpr qreal SubtitleBaseline = 352;
constexpr qreal ProgressY = 428;

const QColor Gold("#ffd36b");
const QColor Cream("#fff4dc");

struct DialMove {
    int start;
    int wind; // frames the finger turns the wheel to the stop
    int hold; // frames at the stop
    int back; // frames the spring takes to bring it back
    qreal travel;
};

std::vector<DialMove> dialSchedule() {
    std::vector<DialMove> moves;
    int at = DialStart;
    for (const int digit : DialledDigits) {
        const qreal travel = dialTravel(digit);
        DialMove move{at, 3 + qRound(travel / 40), 1, static_cast<int>(std::ceil(travel / 45)),
                      travel};
        moves.push_back(move);
        at += move.wind + move.hold + move.back + 2;
    }
    return moves;
}

int dialEnd() {
    const DialMove last = dialSchedule().back();
    return last.start + last.wind + last.hold + last.back;
}

QPointF cubicPoint(QPointF a, QPointF b, QPointF c, QPointF d, qreal t) {
    const qreal u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// The leading part of a polyline, up to the given fraction of its points.
QPolygonF leadingPart(const QPolygonF& line, qreal fraction) {
    const qreal position = fraction * (line.size() - 1);
    const int whole = static_cast<int>(position);
    QPolygonF part(line.begin(), line.begin() + whole + 1);
    if (whole + 1 < line.size()) {
        const qreal rest = position - whole;
        part << line[whole] + (line[whole + 1] - line[whole]) * rest;
    }
    return part;
}

QImage paintBackground() {
    QImage image(SplashWidth, SplashHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, SplashWidth, SplashHeight);

    QLinearGradient sky(0, 0, 0, SplashHeight);
    sky.setColorAt(0, QColor("#2a0e05"));
    sky.setColorAt(0.5, QColor("#5c220a"));
    sky.setColorAt(1, QColor("#8c3b0f"));
    p.fillRect(all, sky);

    QRadialGradient warmth(QPointF(SplashWidth / 2.0, 140), 300);
    warmth.setColorAt(0, QColor(255, 160, 60, 120));
    warmth.setColorAt(0.5, QColor(255, 120, 40, 45));
    warmth.setColorAt(1, QColor(255, 120, 40, 0));
    p.fillRect(all, warmth);

    // A faint dotted panel, like the face of a switchboard.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 170, 14));
    for (int y = 10; y < SplashHeight - 20; y += 18)
        for (int x = 10 + (y / 18 % 2) * 9; x < SplashWidth; x += 18)
            p.drawEllipse(QPointF(x, y), 1.2, 1.2);

    QRadialGradient vignette(QPointF(SplashWidth / 2.0, SplashHeight / 2.0), 380);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 140));
    p.fillRect(all, vignette);
    return image;
}

} // namespace

SplashAnimation::SplashAnimation()
    : background_(paintBackground()), telephoneAt_((SplashWidth - TelephoneWidth) / 2, 30) {
    // The telephone, drawn once.
    telephone_ = QImage(SplashWidth, SplashHeight, QImage::Format_ARGB32_Premultiplied);
    telephone_.fill(Qt::transparent);
    {
        QPainter p(&telephone_);
        p.translate(telephoneAt_);
        drawTelephoneBody(p);
    }

    // Eight lines fanning out to the lamps of the board, called one after the other.
    static const char* const numbers[] = {"21-05", "34-17", "48-62", "50-39",
                                          "12-80", "27-44", "63-01", "45-98"};
    const int firstCall = dialEnd();
    const qreal lampX[] = {58, SplashWidth - 58};
    for (int row = 0; row < 4; ++row) {
        for (int side = 0; side < 2; ++side) {
            const int index = row * 2 + side;
            const QPointF lamp(lampX[side], 52 + row * 52);
            const QPointF cord =
                telephoneAt_ + (side == 0 ? TelephoneLeftCord : TelephoneRightCord);
            const qreal outward = side == 0 ? -1 : 1;
            const QPointF c1 = cord + QPointF(outward * 40, 30 - row * 6);
            const QPointF c2 = lamp + QPointF(-outward * 90, 0);
            const QPointF end = lamp + QPointF(-outward * 16, 0);
            QPolygonF wire;
            for (int i = 0; i <= 48; ++i)
                wire << cubicPoint(cord, c1, c2, end, i / 48.0);
            lines_.push_back(
                {wire, lamp, QString::fromLatin1(numbers[index]), firstCall + LineStagger * index});
        }
    }

    // The title, one outline per letter so that each can come in on its own.
    const QString title = QString::fromUtf8("Телефонная станция");
    const QFont font = displayFont(38, true);
    const QFontMetricsF metrics(font);
    const qreal left = std::round((SplashWidth - metrics.horizontalAdvance(title)) / 2);
    int shown = 0;
    for (int i = 0; i < title.size(); ++i) {
        if (title[i].isSpace())
            continue;
        QPainterPath letter;
        letter.addText(left + metrics.horizontalAdvance(title.left(i)), TitleBaseline, font,
                       QString(title[i]));
        letters_.push_back({letter, TitleStart + LetterStagger * shown++});
        title_.addPath(letter);
    }
    titleBounds_ = title_.boundingRect();

    // A soft glow behind the finished title: drawn small and scaled up smoothly.
    QImage glow(SplashWidth / 6, SplashHeight / 6, QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1.0 / 6, 1.0 / 6);
        p.setPen(QPen(QColor(255, 170, 60), 10));
        p.setBrush(QColor(255, 170, 60));
        p.drawPath(title_);
    }
    titleGlow_ =
        glow.scaled(SplashWidth, SplashHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

qreal SplashAnimation::dialTurn(int frame) const {
    for (const DialMove& m : dialSchedule()) {
        const int back = m.start + m.wind + m.hold;
        if (frame < m.start)
            return 0;
        if (frame < m.start + m.wind)
            return m.travel * easeInOut(qreal(frame - m.start + 1) / m.wind);
        if (frame < back)
            return m.travel;
        if (frame < back + m.back)
            return m.travel * (1 - qreal(frame - back + 1) / m.back);
    }
    return 0;
}

void SplashAnimation::paintLines(QPainter& p, int frame) const {
    for (const Line& line : lines_) {
        const qreal call = easeInOut(progress(frame, line.start, CallFrames));
        const qreal lit = progress(frame, line.start + CallFrames, LampFrames);

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 90), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(line.wire.translated(1, 2));
        p.setPen(QPen(QColor("#9a5428"), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(line.wire);

        if (call > 0) {
            const QPolygonF done = leadingPart(line.wire, call);
            p.setPen(QPen(QColor(255, 200, 90, 70), 7, Qt::SolidLine, Qt::RoundCap));
            p.drawPolyline(done);
            p.setPen(QPen(Gold, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawPolyline(done);
            if (call < 1) {
                const QPointF head = done.back();
                QRadialGradient spark(head, 11);
                spark.setColorAt(0, QColor(255, 255, 240, 255));
                spark.setColorAt(0.35, QColor(255, 215, 110, 200));
                spark.setColorAt(1, QColor(255, 180, 60, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(spark);
                p.drawEllipse(head, 11, 11);
            }
        }

        // The lamp: a halo when lit, a chrome bezel and the glass.
        if (lit > 0) {
            QRadialGradient halo(line.lamp, 34);
            halo.setColorAt(0, QColor(255, 200, 80, qRound(150 * lit)));
            halo.setColorAt(1, QColor(255, 160, 40, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(line.lamp, 34, 34);
        }
        QLinearGradient bezel(line.lamp - QPointF(14, 14), line.lamp + QPointF(14, 14));
        bezel.setColorAt(0, QColor("#f4f5f7"));
        bezel.setColorAt(1, QColor("#6f757d"));
        p.setPen(QPen(QColor("#2a1a10"), 1));
        p.setBrush(bezel);
        p.drawEllipse(line.lamp, 15, 15);
        QRadialGradient dark(line.lamp - QPointF(3, 4), 12);
        dark.setColorAt(0, QColor("#7a3a1c"));
        dark.setColorAt(1, QColor("#2a1007"));
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawEllipse(line.lamp, 11, 11);
        if (lit > 0) {
            QRadialGradient glass(line.lamp - QPointF(3, 4), 13);
            glass.setColorAt(0, QColor(255, 253, 230, qRound(255 * lit)));
            glass.setColorAt(0.45, QColor(255, 214, 90, qRound(255 * lit)));
            glass.setColorAt(1, QColor(226, 132, 20, qRound(255 * lit)));
            p.setBrush(glass);
            p.drawEllipse(line.lamp, 11, 11);
        }
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(line.lamp - QPointF(4, 4.5), 3, 2);

        p.setFont(uiFont(11, true));
        p.setPen(mix(QColor(230, 190, 150, 170), Cream, lit));
        p.drawText(QRectF(line.lamp.x() - 30, line.lamp.y() + 16, 60, 16), Qt::AlignCenter,
                   line.number);
    }
}

void SplashAnimation::paintTitle(QPainter& p, int frame) const {
    const qreal glow = progress(frame, GlowStart, 18);
    if (glow > 0) {
        p.setOpacity(0.65 * glow);
        p.drawImage(0, 0, titleGlow_);
        p.setOpacity(1);
    }

    QLinearGradient fill(0, titleBounds_.top(), 0, titleBounds_.bottom());
    fill.setColorAt(0, QColor("#fffbef"));
    fill.setColorAt(0.55, QColor("#ffe6a8"));
    fill.setColorAt(1, QColor("#ffb845"));
    for (const Letter& letter : letters_) {
        const qreal t = easeOut(progress(frame, letter.start, LetterFrames));
        if (t <= 0)
            continue;
        const QPainterPath outline = letter.outline.translated(0, (1 - t) * 18);
        p.setOpacity(t);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 10, 0, 150));
        p.drawPath(outline.translated(1.5, 2.5));
        p.setPen(QPen(QColor("#7a3208"), 1.0));
        p.setBrush(fill);
        p.drawPath(outline);
    }
    p.setOpacity(1);

    // A gleam running once across the finished title.
    const qreal sheen = progress(frame, SheenStart, SheenFrames);
    if (sheen > 0 && sheen < 1) {
        const qreal x = titleBounds_.left() - 60 + sheen * (titleBounds_.width() + 120);
        QLinearGradient band(x - 36, titleBounds_.top(), x + 36, titleBounds_.bottom());
        band.setColorAt(0, QColor(255, 255, 255, 0));
        band.setColorAt(0.5, QColor(255, 255, 255, 210));
        band.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawPath(title_);
    }

    // An ornamental rule growing out from the middle, then the subtitle.
    const qreal rule = easeInOut(progress(frame, UnderlineStart, 16));
    if (rule > 0) {
        const qreal half = 170 * rule;
        const qreal mid = SplashWidth / 2.0;
        QLinearGradient line(mid - half, 0, mid + half, 0);
        line.setColorAt(0, withAlpha(Gold, 0));
        line.setColorAt(0.5, Gold);
        line.setColorAt(1, withAlpha(Gold, 0));
        p.setPen(QPen(QBrush(line), 1.5));
        p.drawLine(QPointF(mid - half, UnderlineY), QPointF(mid + half, UnderlineY));
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.setOpacity(rule);
        p.drawPolygon(QPolygonF({{mid, UnderlineY - 4},
                                 {mid + 4, UnderlineY},
                                 {mid, UnderlineY + 4},
                                 {mid - 4, UnderlineY}}));
        p.setOpacity(1);
    }

    const qreal sub = easeOut(progress(frame, SubtitleStart, 18));
    if (sub > 0) {
        QFont font = displayFont(20, false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        const QString subtitle = QString::fromUtf8("Учёт абонентов");
        const qreal width = QFontMetricsF(font).horizontalAdvance(subtitle) - 3;
        const QPointF at(std::round((SplashWidth - width) / 2),
                         std::round(SubtitleBaseline + (1 - sub) * 10));
        p.setFont(font);
        p.setOpacity(sub);
        p.setPen(QColor(30, 8, 0, 160));
        p.drawText(at + QPointF(1, 2), subtitle);
        p.setPen(QColor("#ffe3b3"));
        p.drawText(at, subtitle);
        p.setOpacity(1);
    }
}

void SplashAnimation::paintProgress(QPainter& p, int frame) const {
    const qreal done = qMin<qreal>(1, qreal(frame) / MovingFrames);
    const qreal right = done * SplashWidth;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(QRectF(0, ProgressY - 1, SplashWidth, 5));
    QLinearGradient fill(0, 0, SplashWidth, 0);
    fill.setColorAt(0, QColor("#ff8a1e"));
    fill.setColorAt(1, QColor("#ffe08a"));
    p.setBrush(fill);
    p.drawRect(QRectF(0, ProgressY, right, 3));

    // What the station is busy with, in small print above the line.
    const int connected = lines_.back().start + CallFrames + LampFrames;
    const char* status = frame < dialEnd()      ? "Набор номера…"
                         : frame < connected    ? "Соединение…"
                         : frame < MovingFrames ? "Подготовка к работе…"
                                                : "Готово";
    p.setFont(uiFont(11, false));
    p.setPen(QColor(255, 228, 190, 190));
    p.drawText(QPointF(12, ProgressY - 8), QString::fromUtf8(status));

    if (done < 1) {
        QRadialGradient head(QPointF(right, ProgressY + 1.5), 12);
        head.setColorAt(0, QColor(255, 250, 220, 230));
        head.setColorAt(1, QColor(255, 200, 80, 0));
        p.setBrush(head);
        p.drawEllipse(QPointF(right, ProgressY + 1.5), 12, 12);
    }
}

QImage SplashAnimation::frame(int number) const {
    const int f = qBound(1, number, MovingFrames);
    QImage image = background_.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    paintLines(p, f);
    p.drawImage(0, 0, telephone_);
    p.save();
    p.translate(telephoneAt_);
    drawTelephoneDial(p, dialTurn(f));
    p.restore();
    paintTitle(p, f);
    paintProgress(p, f);

    const qreal fadeIn = progress(f, 1, FadeInFrames);
    if (fadeIn < 1)
        p.fillRect(image.rect(), QColor(0, 0, 0, qRound(190 * (1 - easeInOut(fadeIn)))));
    p.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

QByteArray bitmapFile(const IndexedPicture& picture) {
    const std::vector<std::uint8_t> bytes =
        writeRle8Bitmap(picture.width, picture.height, picture.palette, picture.indices);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void writeSplash(const OutputFolder& out) {
    const SplashAnimation animation;
    // The frames after the fade-in share one palette, so that a pixel that stays the same from
    // one frame to the next keeps its colour exactly rather than flickering between two near
    // ones; each darkened frame of the fade-in, all of whose pixels change, has its own.
    ColourCounts counts;
    for (int number = FadeInFrames + 1; number <= MovingFrames; ++number)
        counts.add(animation.frame(number));
    const std::vector<std::uint32_t> shared = counts.palette();

    QByteArray still;
    for (int number = 1; number <= SplashFrames; ++number) {
        if (number > MovingFrames && !still.isEmpty()) {
            out.saveBytes(still, QLatin1String(PictureNames::kSplashFrames[number - 1]));
            continue;
        }
        const QImage frame = animation.frame(number);
        still =
            bitmapFile(number <= FadeInFrames ? reduceColours(frame) : withPalette(frame, shared));
        out.saveBytes(still, QLatin1String(PictureNames::kSplashFrames[number - 1]));
    }
}

} // namespace artwork
