/*
 * Paints the tool-bar icons and the application icon as vector drawings and saves them as PNG
 * files. writeIcons drives the work: for a tool icon, renderIcon finds the matching function in
 * the Icons table and runs it on a transparent image whose painter is scaled to the 16-unit grid.
 * The drawing functions share the palette and the outline helper, and paint from back to front, so
 * the order of their calls decides what covers what. The application icon bypasses both grid and
 * table: it works in fractions of its size and borrows the telephone drawing.
 */
#include "icons.h"

#include "drawings.h"
#include "outputfolder.h"
#include "paint.h"
#include "telephone.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

namespace {

// Every tool-bar icon is drawn on a 16 x 16 grid; lines of one unit sit on half units so
// that they fall on whole pixels at both sizes.
constexpr qreal Grid = 16;

// Each Dark colour is the edge that goes with the fill of the same name.
const QColor Green("#2fa83a");
const QColor GreenDark("#1b6b22");
const QColor Red("#e0382b");
const QColor RedDark("#931d14");
const QColor Blue("#3a7be0");
const QColor BlueDark("#1c4a9c");
const QColor Gold("#f5bd24");
const QColor GoldDark("#a06c00");
const QColor Skin("#f6cfa4");
const QColor SkinDark("#9c6a3c");

// The width is in grid units because the painter is scaled: 1.0 gives one pixel at size 16 and two
// at size 32.
QPen outline(const QColor& colour, qreal width = 1.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The curve of the shoulders peaks at about y = 9.15 and the head ends at 5 + 3 = 8, so the two
// outlines stay just apart.
void drawPerson(QPainter& p) {
    QPainterPath shoulders;
    shoulders.moveTo(1.5, 14.5);
    shoulders.lineTo(1.5, 12.0);
    shoulders.cubicTo(1.5, 8.2, 11.5, 8.2, 11.5, 12.0);
    shoulders.lineTo(11.5, 14.5);
    shoulders.closeSubpath();
    QLinearGradient shirt(0, 8.5, 0, 14.5);
    shirt.setColorAt(0, Blue.lighter(125));
    shirt.setColorAt(1, Blue);
    p.setPen(outline(BlueDark));
    p.setBrush(shirt);
    p.drawPath(shoulders);
    p.setPen(outline(SkinDark));
    p.setBrush(Skin);
    p.drawEllipse(QPointF(6.5, 5.0), 3.0, 3.0);
}

// The switch in drawBadge has no default, so a new value without its own case would give a blank
// badge.
enum class Sign { Plus, Minus, Cross };

// A round badge in the lower right corner carrying a white sign.
void drawBadge(QPainter& p, const QColor& fill, const QColor& edge, Sign sign) {
    const QPointF centre(11.5, 11.5);
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(fill);
    p.drawEllipse(centre, 4.0, 4.0);
    // The white rim covers radius 3.5 to 4.5 and this edge 3.8 to 4.6, so a thin white ring stays
    // visible between the fill and the edge.
    p.setPen(outline(edge, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 4.2, 4.2);
    // Flat caps end the strokes exactly at the arm's length; round ones would lengthen each end by
    // 0.8.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
    const qreal arm = 2.3;
    switch (sign) {
    case Sign::Plus:
        p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
        p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
        break;
    case Sign::Minus:
        p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
        break;
    case Sign::Cross: {
        // A diagonal of 2.3 * 0.75 = 1.725 each way is about 2.44 long, so the cross looks as
        // large as the plus with its arms of 2.3.
        const qreal d = arm * 0.75;
        p.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
        p.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
        break;
    }
    }
}

// The person comes first because the badge has to cover the lower right of the shoulders.
void drawAdd(QPainter& p) {
    drawPerson(p);
    drawBadge(p, Green, GreenDark, Sign::Plus);
}

void drawDelete(QPainter& p) {
    drawPerson(p);
    drawBadge(p, Red, RedDark, Sign::Cross);
}

void drawEdit(QPainter& p) {
    // A line of writing under the pencil.
    p.setPen(outline(QColor("#7d8896"), 1.0));
    p.drawLine(QPointF(1.5, 14.5), QPointF(7.5, 14.5));

    p.save();
    // Moves the origin to the middle of the pencil, then turns it counter-clockwise, so that the
    // pencil can be drawn lying flat. The tip at (-7.6, 0) lands near (3.2, 12.8), just above the
    // written line.
    p.translate(8.6, 7.4);
    p.rotate(-45);
    // Along the pencil: tip at x = -7.6, eraser at x = +7.6; the pencil is 4.4 wide.
    QPainterPath tip;
    tip.moveTo(-7.6, 0);
    tip.lineTo(-3.8, -2.2);
    tip.lineTo(-3.8, 2.2);
    tip.closeSubpath();
    p.setPen(outline(QColor("#8a6a3a"), 0.8));
    p.setBrush(QColor("#f7dfb2"));
    p.drawPath(tip);
    // The lead shares the point of the tip and follows its slope: at x = -6.0 the tip is about
    // 0.93 wide on either side, the lead 0.9.
    QPainterPath lead;
    lead.moveTo(-7.6, 0);
    lead.lineTo(-6.0, -0.9);
    lead.lineTo(-6.0, 0.9);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#333333"));
    p.drawPath(lead);
    QLinearGradient wood(0, -2.2, 0, 2.2);
    wood.setColorAt(0, QColor("#ffe07a"));
    wood.setColorAt(0.5, Gold);
    wood.setColorAt(1, QColor("#e09a00"));
    p.setPen(outline(GoldDark, 0.8));
    p.setBrush(wood);
    // The parts meet end to end: the wood runs from -3.8, where the tip ends, to 4.2, where the
    // metal band begins, and the eraser follows at 5.6.
    p.drawRect(QRectF(-3.8, -2.2, 8.0, 4.4));
    p.setBrush(QColor("#b9c0c8"));
    p.setPen(outline(QColor("#626a73"), 0.8));
    p.drawRect(QRectF(4.2, -2.2, 1.4, 4.4));
    p.setBrush(QColor("#f28aa0"));
    p.setPen(outline(QColor("#a8465c"), 0.8));
    p.drawRoundedRect(QRectF(5.6, -2.2, 2.2, 4.4), 0.8, 0.8);
    p.restore();
}

void drawDebtors(QPainter& p) {
    // A list of subscribers, each line marked with a coin, and a red minus.
    p.setPen(outline(QColor("#6f7c8c")));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 0.5, 10, 13));
    for (int row = 0; row < 3; ++row) {
        // Rows fall at 3.5, 6.5 and 9.5, on half units so that the lines stay sharp. The badge
        // later hides the right part of the third line.
        const qreal y = 3.5 + 3 * row;
        p.setPen(outline(GoldDark, 0.7));
        p.setBrush(Gold);
        p.drawEllipse(QPointF(4.0, y), 1.25, 1.25);
        p.setPen(outline(QColor("#8a98ab"), 1.0));
        p.drawLine(QPointF(6.5, y), QPointF(9.5, y));
    }
    drawBadge(p, Red, RedDark, Sign::Minus);
}

// The handle is drawn before the lens, whose rim then hides the handle's round upper end. Its two
// strokes, 3.6 and 2.0 wide, leave a dark border of 0.8 on each side.
void drawLookup(QPainter& p) {
    p.setPen(QPen(QColor("#5a3a1c"), 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(13.8, 13.8));
    p.setPen(QPen(QColor("#b27a3e"), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.4, 10.4), QPointF(13.6, 13.6));
    // The bright centre lies up and left of the lens's own centre at (6.5, 6.5), which makes the
    // glass look rounded.
    QRadialGradient glass(QPointF(5.2, 5.0), 5.5);
    glass.setColorAt(0, QColor("#ffffff"));
    glass.setColorAt(1, QColor("#a9d6ff"));
    p.setPen(QPen(BlueDark, 1.6));
    p.setBrush(glass);
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // QPainter counts arc angles in sixteenths of a degree, hence the factor 16; this highlight
    // runs from 100 to 170 degrees, the upper left.
    p.drawArc(QRectF(3.6, 3.6, 5.8, 5.8), 100 * 16, 70 * 16);
}

void drawChart(QPainter& p) {
    // The disc sits low and to the left to leave room for the green slice, which is moved 1.5
    // units up and right.
    const QRectF disc(0.5, 2.5, 13, 13);
    struct Slice {
        int start; // degrees, counter-clockwise from three o'clock
        int span;
        QColor colour;
        QColor edge;
        QPointF shift;
    };
    // The spans must add up to the full circle: 100 to 270, 270 to 360 and 0 to 100 degrees. The
    // green slice comes last, so its edge lies over its neighbours.
    const Slice slices[] = {
        {100, 170, Blue, BlueDark, {0, 0}},
        {270, 90, QColor("#f39a1e"), QColor("#a85a00"), {0, 0}},
        {0, 100, Green, GreenDark, {1.5, -1.5}},
    };
    for (const Slice& s : slices) {
        p.setPen(outline(s.edge, 0.8));
        p.setBrush(s.colour);
        p.drawPie(disc.translated(s.shift), s.start * 16, s.span * 16);
    }
    // A touch of light on the big slice.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Runs from 120 to 180 degrees, inside the blue slice's 100 to 270; a change to that slice
    // must keep the arc within it.
    p.drawArc(disc.adjusted(1.5, 1.5, -1.5, -1.5), 120 * 16, 60 * 16);
}

void drawGuide(QPainter& p) {
    // Pages seen from the side, then the cover.
    p.setPen(outline(QColor("#8a8f98"), 0.8));
    p.setBrush(QColor("#fbfbf7"));
    p.drawRoundedRect(QRectF(4.0, 2.5, 10.5, 12.5), 1.0, 1.0);
    QLinearGradient cover(2, 0, 13, 0);
    cover.setColorAt(0, QColor("#1f56b8"));
    cover.setColorAt(1, Blue);
    p.setPen(outline(BlueDark));
    p.setBrush(cover);
    // The cover stops at x = 13 and y = 13.5 while the pages reach 14.5 and 15, so they show at
    // the right and bottom.
    p.drawRoundedRect(QRectF(2.5, 0.5, 10.5, 13.0), 1.2, 1.2);
    p.setPen(outline(QColor(255, 255, 255, 90), 1.0));
    p.drawLine(QPointF(4.5, 1.5), QPointF(4.5, 12.5));
    QFont font = displayFont(10, true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The box starts at the crease of the spine, x = 4.5, so the sign is centred on the front of
    // the cover and not on the whole book.
    p.drawText(QRectF(4.5, 0.5, 8.5, 13.0), Qt::AlignCenter, QStringLiteral("?"));
}

void drawExit(QPainter& p) {
    // Door frame and the open door.
    p.setPen(outline(QColor("#4a2f18")));
    p.setBrush(QColor("#3b2a1e"));
    p.drawRect(QRectF(1.5, 0.5, 8, 15));
    QPainterPath door;
    door.moveTo(1.5, 0.5);
    // The free edge of the door starts 1.5 lower than the hinged one, which makes it look swung
    // open; the dark doorway stays visible from x = 6.5 to 9.5.
    door.lineTo(6.5, 2.0);
    door.lineTo(6.5, 15.5);
    door.lineTo(1.5, 15.5);
    door.closeSubpath();
    QLinearGradient wood(1.5, 0, 6.5, 0);
    wood.setColorAt(0, QColor("#d99a55"));
    wood.setColorAt(1, QColor("#b06e2e"));
    p.setBrush(wood);
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#ffe08a"));
    p.drawEllipse(QPointF(5.4, 8.5), 0.8, 0.8);
    // Arrow leading out.
    QPainterPath arrow;
    arrow.moveTo(7.5, 6.5);
    arrow.lineTo(11.0, 6.5);
    arrow.lineTo(11.0, 4.0);
    arrow.lineTo(15.5, 8.0);
    arrow.lineTo(11.0, 12.0);
    arrow.lineTo(11.0, 9.5);
    arrow.lineTo(7.5, 9.5);
    arrow.closeSubpath();
    p.setPen(outline(GreenDark));
    p.setBrush(QColor("#3cc24a"));
    p.drawPath(arrow);
}

void drawFolder(QPainter& p) {
    QPainterPath back;
    back.moveTo(0.5, 13.5);
    back.lineTo(0.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(7.0, 4.0);
    back.lineTo(13.5, 4.0);
    back.lineTo(13.5, 13.5);
    back.closeSubpath();
    p.setPen(outline(GoldDark));
    p.setBrush(QColor("#e8a21a"));
    p.drawPath(back);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Paper inside the folder: the front flap, painted next, starts at y = 7 and leaves mainly the
    // strip from 5 to 7 in sight.
    p.drawRect(QRectF(2.5, 5.0, 9.5, 5.0));
    QPainterPath front;
    front.moveTo(0.5, 13.5);
    front.lineTo(3.0, 7.0);
    front.lineTo(15.5, 7.0);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    QLinearGradient fill(0, 7, 0, 13.5);
    fill.setColorAt(0, QColor("#ffe38a"));
    fill.setColorAt(1, QColor("#f7c23a"));
    p.setPen(outline(GoldDark));
    p.setBrush(fill);
    p.drawPath(front);
}

void drawOpen(QPainter& p) { drawFolder(p); }

void drawLoad(QPainter& p) {
    // A data drum with a green arrow pointing into it.
    const QColor drum("#6c8fb8");
    const QColor drumDark("#2e4d72");
    QLinearGradient side(1, 0, 11, 0);
    side.setColorAt(0, drum.lighter(120));
    side.setColorAt(1, drum.darker(115));
    p.setPen(outline(drumDark));
    p.setBrush(side);
    QPainterPath body;
    body.moveTo(1.5, 4.0);
    body.lineTo(1.5, 13.0);
    // Rounds the bottom from the left side to the right one. QPainterPath::arcTo takes whole
    // degrees, unlike drawArc below, which takes sixteenths.
    body.arcTo(QRectF(1.5, 11.5, 10, 3.5), 180, 180);
    body.lineTo(11.5, 4.0);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor("#b9cde6"));
    // The lid is centred at y = 3.9 and so covers the straight top edge of the body at y = 4.
    p.drawEllipse(QRectF(1.5, 2.0, 10, 3.8));
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(255, 255, 255, 120), 0.8));
    // Only the lower part of each ellipse is drawn, from 200 to 340 degrees, as a seam on the
    // front of the drum.
    p.drawArc(QRectF(1.5, 6.2, 10, 3.5), 200 * 16, 140 * 16);
    p.drawArc(QRectF(1.5, 9.2, 10, 3.5), 200 * 16, 140 * 16);

    QPainterPath arrow;
    arrow.moveTo(10.5, 6.5);
    arrow.lineTo(13.5, 6.5);
    arrow.lineTo(13.5, 10.5);
    arrow.lineTo(15.5, 10.5);
    arrow.lineTo(12.0, 15.0);
    arrow.lineTo(8.5, 10.5);
    arrow.lineTo(10.5, 10.5);
    arrow.closeSubpath();
    p.setPen(outline(GreenDark));
    p.setBrush(QColor("#3cc24a"));
    p.drawPath(arrow);
}

// Ties an icon's entry in PictureNames to the function that paints it in grid units.
struct IconDrawing {
    const PictureNames::ToolIcon* picture;
    void (*draw)(QPainter&);
};

// writeIcons renders each entry of kToolIcons through this table, so an icon added to that list
// needs a row here too.
const IconDrawing Icons[] = {
    {&PictureNames::kAddIcon, drawAdd},       {&PictureNames::kEditIcon, drawEdit},
    {&PictureNames::kDeleteIcon, drawDelete}, {&PictureNames::kDebtorsIcon, drawDebtors},
    {&PictureNames::kLookupIcon, drawLookup}, {&PictureNames::kChartIcon, drawChart},
    {&PictureNames::kGuideIcon, drawGuide},   {&PictureNames::kExitIcon, drawExit},
    {&PictureNames::kOpenIcon, drawOpen},     {&PictureNames::kLoadIcon, drawLoad},
};

} // namespace

QImage renderIcon(const PictureNames::ToolIcon& icon, int size) {
    const IconDrawing& drawing = drawingOf(Icons, &icon, icon.file);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Grid is a qreal, so the division keeps fractions: the factor is 1 at size 16, 2 at 32 and
    // 1.5 at 24.
    p.scale(size / Grid, size / Grid);
    drawing.draw(p);
    p.end();
    return image;
}

QImage renderApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A warm rounded tile with the telephone on it.
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient warm(0, tile.top(), 0, tile.bottom());
    warm.setColorAt(0, QColor("#f7a23b"));
    warm.setColorAt(1, QColor("#b8401a"));
    p.setPen(QPen(QColor("#7a2a10"), s / 40.0));
    p.setBrush(warm);
    p.drawRoundedRect(tile, s * 0.2, s * 0.2);
    QLinearGradient sheen(0, tile.top(), 0, tile.center().y());
    sheen.setColorAt(0, QColor(255, 255, 255, 110));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // The sheen ends at 0.52 of the size, but its gradient is fully transparent from the middle,
    // 0.5, so its lower edge does not show.
    p.drawRoundedRect(tile.adjusted(s * 0.03, s * 0.03, -s * 0.03, -s * 0.45), s * 0.17, s * 0.17);

    const qreal scale = s * 0.84 / TelephoneWidth;
    // The shift is in pixels and so must come before the scaling. It centres the telephone, which
    // fills 84% of the width, and lowers it by 2%.
    p.translate((s - TelephoneWidth * scale) / 2, (s - TelephoneHeight * scale) / 2 + s * 0.02);
    p.scale(scale, scale);
    drawTelephoneBody(p);
    drawTelephoneDial(p, 0);
    p.end();
    return image;
}

void writeIcons(const OutputFolder& out) {
    for (const PictureNames::ToolIcon* icon : PictureNames::kToolIcons) {
        // Both sizes are painted from the vector drawing, so the 32-pixel file is not an enlarged
        // copy of the small one.
        out.savePng(renderIcon(*icon, 16), QLatin1String(icon->file));
        out.savePng(renderIcon(*icon, 32), QLatin1String(icon->file2x));
    }
    out.savePng(renderApplicationIcon(64), QLatin1String(PictureNames::kAppIcon));
    for (const PictureNames::ThemeIcon& icon : PictureNames::kThemeIcons)
        out.savePng(renderApplicationIcon(icon.size), QLatin1String(icon.file));
}

} // namespace artwork
