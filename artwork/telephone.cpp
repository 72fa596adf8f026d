#include "telephone.h"

#include "paint.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

namespace artwork {

namespace {

const QPointF DialCentre(112, 113);
constexpr qreal DialRadius = 45;
constexpr qreal HoleRing = 32;
constexpr qreal HoleRadius = 7.2;
constexpr qreal StopAngle = 36; // degrees clockwise from three o'clock
constexpr qreal HoleSpacing = 30;

const QColor Ivory("#fff7e6");
const QColor IvoryShade("#dcbc8c");
const QColor Outline("#6e4c2c");
const QColor Chrome("#eef0f3");
const QColor ChromeShade("#8e949c");
const QColor ChromeOutline("#4f545b");

QPointF polar(QPointF centre, qreal radius, qreal degrees) {
    const qreal a = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// Angle of the hole of digit index i (0 for "1" ... 9 for "0") with the wheel at rest: "1"
// at two o'clock, then counter-clockwise round to "0" just past the bottom.
qreal holeAngle(int index) { return -HoleSpacing - HoleSpacing * index; }

// A polygon whose corners are rounded with the given radii.
QPainterPath roundedPolygon(const QPolygonF& corners, const std::array<qreal, 4>& radii) {
    QPainterPath path;
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const QPointF prev = corners[(i + n - 1) % n];
        const QPointF here = corners[i];
        const QPointF next = corners[(i + 1) % n];
        QLineF in(here, prev);
        QLineF out(here, next);
        in.setLength(radii[static_cast<std::size_t>(i % 4)]);
        out.setLength(radii[static_cast<std::size_t>(i % 4)]);
        if (i == 0)
            path.moveTo(in.p2());
        else
            path.lineTo(in.p2());
        path.quadTo(here, out.p2());
    }
    path.closeSubpath();
    return path;
}

QPainterPath handsetPath() {
    QPainterPath spine;
    spine.moveTo(36, 30);
    spine.quadTo(112, 4, 188, 30);
    QPainterPathStroker stroker;
    stroker.setWidth(17);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath handset = stroker.createStroke(spine);
    const QPainterPath earpiece =
        roundedPolygon(QPolygonF({{20, 20}, {54, 20}, {64, 52}, {8, 52}}), {7, 7, 5, 5});
    const QPainterPath mouthpiece =
        roundedPolygon(QPolygonF({{170, 20}, {204, 20}, {216, 52}, {160, 52}}), {7, 7, 5, 5});
    return handset.united(earpiece).united(mouthpiece).simplified();
}

} // namespace

qreal dialTravel(int digit) {
    const int index = digit == 0 ? 9 : digit - 1;
    return StopAngle - HoleSpacing / 2 - holeAngle(index);
}

void drawTelephoneBody(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Base plate.
    QLinearGradient base(0, 158, 0, 178);
    base.setColorAt(0, QColor("#6a4529"));
    base.setColorAt(1, QColor("#32200f"));
    p.setPen(QPen(QColor("#24160a"), 1));
    p.setBrush(base);
    p.drawRoundedRect(QRectF(2.5, 158.5, 219, 18), 7, 7);

    // Cradle forks the handset rests on.
    QLinearGradient fork(0, 38, 0, 62);
    fork.setColorAt(0, Ivory);
    fork.setColorAt(1, IvoryShade);
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(fork);
    p.drawRoundedRect(QRectF(48, 40, 18, 22), 5, 5);
    p.drawRoundedRect(QRectF(158, 40, 18, 22), 5, 5);

    // Body: a rounded trapezoid, lit from the upper left.
    const QPainterPath body =
        roundedPolygon(QPolygonF({{54, 54}, {170, 54}, {216, 166}, {8, 166}}), {20, 20, 10, 10});
    QLinearGradient bodyFill(0, 54, 0, 166);
    bodyFill.setColorAt(0, QColor("#fffaf0"));
    bodyFill.setColorAt(0.55, QColor("#f3e1c0"));
    bodyFill.setColorAt(1, IvoryShade);
    p.setPen(Qt::NoPen);
    p.setBrush(bodyFill);
    p.drawPath(body);
    QLinearGradient sideLight(8, 0, 216, 0);
    sideLight.setColorAt(0, QColor(255, 255, 255, 90));
    sideLight.setColorAt(0.3, QColor(255, 255, 255, 0));
    sideLight.setColorAt(0.7, QColor(80, 40, 0, 0));
    sideLight.setColorAt(1, QColor(80, 40, 0, 70));
    p.setBrush(sideLight);
    p.drawPath(body);
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    // A soft seat around the dial.
    QRadialGradient seat(DialCentre, DialRadius + 10);
    seat.setColorAt(0.8, QColor(90, 50, 10, 70));
    seat.setColorAt(1, QColor(90, 50, 10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(seat);
    p.drawEllipse(DialCentre, DialRadius + 10, DialRadius + 10);

    // Handset lying in the cradle, with its shadow on the body.
    const QPainterPath handset = handsetPath();
    p.setBrush(QColor(60, 30, 5, 60));
    p.drawPath(handset.translated(2, 4));
    QLinearGradient handsetFill(0, 4, 0, 52);
    handsetFill.setColorAt(0, QColor("#fffdf6"));
    handsetFill.setColorAt(0.5, QColor("#f6e6c8"));
    handsetFill.setColorAt(1, IvoryShade);
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(handsetFill);
    p.drawPath(handset);
    QPainterPath shine;
    shine.moveTo(44, 25);
    shine.quadTo(112, 2, 180, 25);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shine);

    p.restore();
}

void drawTelephoneDial(QPainter& p, qreal turnDegrees) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Chrome bezel and the number plate.
    QLinearGradient bezel(DialCentre - QPointF(DialRadius, DialRadius),
                          DialCentre + QPointF(DialRadius, DialRadius));
    bezel.setColorAt(0, Qt::white);
    bezel.setColorAt(1, ChromeShade);
    p.setPen(QPen(ChromeOutline, 1.2));
    p.setBrush(bezel);
    p.drawEllipse(DialCentre, DialRadius, DialRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#fffdf8"));
    p.drawEllipse(DialCentre, DialRadius - 3, DialRadius - 3);

    static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    p.setFont(displayFont(10, true));
    p.setPen(QColor("#2b1d10"));
    for (int i = 0; i < 10; ++i) {
        const QPointF at = polar(DialCentre, HoleRing, holeAngle(i));
        p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter,
                   QString::fromLatin1(digits[i]));
    }

    // Finger wheel: a metal ring with ten holes, turned by the operator's finger.
    QPainterPath wheel;
    wheel.addEllipse(DialCentre, DialRadius - 4, DialRadius - 4);
    QPainterPath cutOut;
    cutOut.addEllipse(DialCentre, 21, 21);
    for (int i = 0; i < 10; ++i)
        cutOut.addEllipse(polar(DialCentre, HoleRing, holeAngle(i) + turnDegrees), HoleRadius,
                          HoleRadius);
    wheel = wheel.subtracted(cutOut);
    QLinearGradient metal(DialCentre - QPointF(30, 40), DialCentre + QPointF(30, 40));
    metal.setColorAt(0, QColor(250, 251, 253, 235));
    metal.setColorAt(0.5, QColor(196, 201, 208, 235));
    metal.setColorAt(1, QColor(132, 139, 148, 235));
    p.setPen(QPen(ChromeOutline, 1));
    p.setBrush(metal);
    p.drawPath(wheel);

    // Centre card.
    QRadialGradient card(DialCentre - QPointF(5, 6), 24);
    card.setColorAt(0, QColor("#fffef9"));
    card.setColorAt(1, QColor("#efe1c4"));
    p.setPen(QPen(QColor("#b0302a"), 2));
    p.setBrush(card);
    p.drawEllipse(DialCentre, 17, 17);
    p.setFont(displayFont(9, true));
    p.setPen(QColor("#b0302a"));
    p.drawText(QRectF(DialCentre.x() - 16, DialCentre.y() - 8, 32, 16), Qt::AlignCenter,
               QString::fromUtf8("АТС"));

    // Finger stop.
    const QPointF stopInner = polar(DialCentre, HoleRing - 3, StopAngle);
    const QPointF stopOuter = polar(DialCentre, DialRadius + 3, StopAngle);
    p.setPen(QPen(ChromeOutline, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(stopInner, stopOuter);
    p.setPen(QPen(Chrome, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(stopInner, stopOuter);

    p.restore();
}

} // namespace artwork
