#include "Pie3D.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMargin = 6;       // free border around everything we draw
constexpr double kMarkGap = 5;      // least distance between a mark and anything else
constexpr double kThickness = 0.24; // height of the pie's body, as a share of its radius
constexpr double kMinScale = 0.15;  // the pie never shrinks below this share of its size

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

QString valueText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 6);
}

// The point at `degrees` (counter-clockwise from 3 o'clock) on the ellipse inscribed in `r`.
QPointF onEllipse(const QRectF& r, double degrees) {
    const QPointF c = r.center();
    return {c.x() + r.width() / 2 * std::cos(rad(degrees)),
            c.y() - r.height() / 2 * std::sin(rad(degrees))};
}

// The point of `box` nearest to `p`.
QPointF nearestOn(const QRectF& box, const QPointF& p) {
    return {std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom())};
}

} // namespace

struct Pie3D::Layout {
    struct Piece { // one drawn slice
        int index;
        double start; // degrees, counter-clockwise from 3 o'clock
        double span;
    };
    struct Mark {
        int index;
        QString text;
        QRectF box;
        QPointF anchor; // on the slice's edge
    };
    struct LegendRow {
        int index;
        QString value;
        QString label;
    };

    std::vector<std::pair<QPointF, QString>> titleLines; // base line start, text
    QRectF titleRect; // the title's whole lines, kept free of marks

    QRectF legendRect;
    double legendRowHeight = 0;
    double legendValueWidth = 0;
    double legendSwatch = 0;
    std::vector<LegendRow> legend;

    QRectF pie;       // top face
    double depth = 0; // visible height of the side wall
    bool empty = true;
    std::vector<Piece> pieces;
    std::vector<Mark> marks;
};

Pie3D::Pie3D(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    titleFont_ = font();
}

void Pie3D::clear() {
    slices_.clear();
    update();
}

int Pie3D::add(double value, const QString& label, const QColor& color) {
    slices_.push_back({value, label, color});
    update();
    return static_cast<int>(slices_.size()) - 1;
}

int Pie3D::count() const { return static_cast<int>(slices_.size()); }

const Pie3D::Slice& Pie3D::slice(int i) const { return slices_.at(static_cast<size_t>(i)); }

std::vector<int> Pie3D::drawOrder() const {
    std::vector<int> order(slices_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return slices_[a].value < slices_[b].value; });
    return order;
}

void Pie3D::setTitle(const QString& text) {
    title_ = text;
    update();
}

QString Pie3D::title() const { return title_; }

void Pie3D::setTitleFont(const QFont& font) {
    titleFont_ = font;
    update();
}

void Pie3D::setTitleColor(const QColor& color) {
    titleColor_ = color;
    update();
}

void Pie3D::setElevation(int degrees) {
    elevation_ = degrees;
    update();
}

void Pie3D::setRotation(int degrees) {
    rotation_ = degrees;
    update();
}

void Pie3D::setZoomPercent(int percent) {
    zoom_ = percent;
    update();
}

void Pie3D::setOffsets(int horiz, int vert) {
    horizOffset_ = horiz;
    vertOffset_ = vert;
    update();
}

void Pie3D::setMarkArrowLength(int px) {
    arrowLength_ = px;
    update();
}

void Pie3D::setCircled(bool circled) {
    circled_ = circled;
    update();
}

QRectF Pie3D::pieRect() const { return computeLayout().pie; }

Pie3D::Layout Pie3D::computeLayout() const {
    Layout L;
    const double W = width();
    const double H = height();
    const QFontMetricsF fm(font());
    const QRectF content(2, 2, std::max(0.0, W - 4), std::max(0.0, H - 4));

    // Title: the whole line, blanks included, centred. When it is wider than the widget the
    // leading blanks go first, then the text is broken into centred lines at its spaces.
    double top = kMargin;
    if (!title_.isEmpty()) {
        const QFontMetricsF tfm(titleFont_);
        const double room = W - 2 * kMargin;
        QStringList lines{title_};
        if (tfm.horizontalAdvance(title_) > room) {
            const QStringList words = title_.simplified().split(QLatin1Char(' '));
            lines.clear();
            for (const QString& word : words) {
                if (!lines.isEmpty() &&
                    tfm.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= room)
                    lines.back() += QLatin1Char(' ') + word;
                else
                    lines.push_back(word);
            }
        }
        double y = 4;
        for (const QString& line : lines) {
            const QString text = tfm.elidedText(line, Qt::ElideRight, room);
            L.titleLines.push_back(
                {QPointF((W - tfm.horizontalAdvance(text)) / 2, y + tfm.ascent()), text});
            y += tfm.lineSpacing();
        }
        L.titleRect = QRectF(0, 4, W, y - tfm.lineSpacing() + tfm.height() - 4);
        top = L.titleRect.bottom() + 6;
    }

    double total = 0;
    for (const Slice& s : slices_)
        if (s.value > 0)
            total += s.value;
    L.empty = !(total > 0);
    const std::vector<int> order = drawOrder();

    // Legend: one row per slice in drawing order, a swatch, the value and the label.
    double areaRight = W - kMargin;
    if (!slices_.empty()) {
        L.legendSwatch = std::round(fm.height() * 0.75);
        L.legendRowHeight = std::ceil(std::max(fm.height(), L.legendSwatch) + 4);
        double labelWidth = 0;
        for (int i : order) {
            Layout::LegendRow row{i, valueText(slices_[i].value), slices_[i].label};
            L.legendValueWidth = std::max(L.legendValueWidth, fm.horizontalAdvance(row.value));
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(row.label));
            L.legend.push_back(row);
        }
        const double pad = 6;
        const double lw = std::ceil(pad + L.legendSwatch + 6 + L.legendValueWidth +
                                    fm.horizontalAdvance(QLatin1Char(' ')) + labelWidth + pad);
        const double lh = L.legend.size() * L.legendRowHeight + 2 * pad - 4;
        const double ly = std::round(top + std::max(0.0, (H - kMargin - top - lh) / 2));
        L.legendRect = QRectF(std::round(W - kMargin - lw) + 0.5, ly + 0.5, lw, lh);
        areaRight = L.legendRect.left() - 2 * kMargin;
    }
    const QRectF area(kMargin, top, std::max(1.0, areaRight - kMargin),
                      std::max(1.0, H - kMargin - top));

    // Room kept around the pie for the marks, the same whether or not a slice is empty, so
    // that the pie keeps its size when a count drops to zero.
    double markW = 0;
    double markH = fm.height() + 4;
    for (const Slice& s : slices_)
        markW = std::max(
            markW, fm.horizontalAdvance(s.label + QStringLiteral(": ") + valueText(s.value)) + 8);
    if (slices_.empty())
        markW = fm.horizontalAdvance(QStringLiteral("Нет данных")) + 8;
    const double arrow = std::max(0, arrowLength_);
    const double roomX = arrow + 0.9 * markW + kMarkGap;
    const double roomY = arrow + markH + kMarkGap;

    // Projection of the tilted pie: the top face's vertical radius is k times the horizontal
    // one, the side wall shows `wall` times the radius.
    const double k = std::clamp(std::fabs(std::sin(rad(elevation_))), 0.1, 1.0);
    const double wall = kThickness * std::fabs(std::cos(rad(elevation_)));

    double rx0, ry0, h0;
    if (circled_) {
        rx0 = std::min(std::max(area.width() / 2 - roomX, area.width() / 4),
                       (area.height() - 2 * roomY) / (2 * k + wall));
        rx0 = std::max(rx0, 8.0);
        ry0 = rx0 * k;
        h0 = rx0 * wall;
    } else {
        rx0 = std::max({area.width() / 2 - roomX, area.width() / 4, 8.0});
        h0 = rx0 * wall;
        ry0 = std::max((area.height() - 2 * roomY - h0) / 2, 4.0);
        h0 = std::min(h0, ry0 * wall / k);
    }
    const double zoom = std::max(zoom_, 5) / 100.0;
    rx0 *= zoom;
    ry0 *= zoom;
    h0 *= zoom;

    // Slices counter-clockwise from 3 o'clock, turned by the view's rotation.
    const double start0 = std::fmod(std::fmod(rotation_, 360) + 360.0, 360.0);
    if (!L.empty) {
        double acc = 0;
        for (int i : order) {
            if (!(slices_[i].value > 0))
                continue;
            const double span = slices_[i].value / total * 360.0;
            L.pieces.push_back({i, start0 + acc, span});
            acc += span;
        }
    }

    // Largest pie, from the zoomed size down, whose body stays in the area and whose marks
    // fit inside the widget clear of the title, the legend, the pie and each other.
    // Some air is left above and below the pie when it has marks.
    const double air = L.pieces.empty() ? 0 : std::min(roomY / 2, area.height() / 8);
    const QRectF room = area.adjusted(0, air, 0, -air);
    for (double scale = 1.0;; scale -= 0.03) {
        const double rx = rx0 * scale, ry = ry0 * scale, h = h0 * scale;
        double cx = area.center().x() + horizOffset_;
        double cy = area.center().y() - h / 2 + vertOffset_;
        cx = room.width() >= 2 * rx ? std::clamp(cx, room.left() + rx, room.right() - rx)
                                    : room.center().x();
        cy = room.height() >= 2 * ry + h ? std::clamp(cy, room.top() + ry, room.bottom() - ry - h)
                                         : room.top() + ry;
        L.pie = QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
        L.depth = h;
        L.marks.clear();

        QPainterPath body;
        body.setFillRule(Qt::WindingFill);
        body.addEllipse(L.pie);
        body.addEllipse(L.pie.translated(0, h));
        body.addRect(QRectF(L.pie.left(), cy, 2 * rx, h));

        std::vector<QRectF> obstacles;
        if (!L.titleRect.isNull())
            obstacles.push_back(L.titleRect);
        if (!L.legendRect.isNull())
            obstacles.push_back(L.legendRect);

        // Each mark first sits at its natural place beside its slice.
        struct Placing {
            Layout::Mark mark;
            bool up;        // the side it gives way to: marks of the upper half move up
            double outward; // the side it leaves the pie to
        };
        std::vector<Placing> placing;
        for (const Layout::Piece& p : L.pieces) {
            const double mid = p.start + p.span / 2;
            const double c = std::cos(rad(mid)), s = std::sin(rad(mid));
            QPointF anchor = onEllipse(L.pie, mid);
            if (s < 0)
                anchor.ry() += h; // front half: start below the side wall
            const QPointF tip = anchor + QPointF(c, -s) * arrow;
            const Slice& sl = slices_[p.index];
            Layout::Mark m{
                p.index, sl.label + QStringLiteral(": ") + valueText(sl.value), {}, anchor};
            const double w = std::ceil(fm.horizontalAdvance(m.text) + 8);
            // The box touches the arrow's tip with the side or corner facing away from the pie.
            const double dx = w / 2 * std::clamp(c * std::numbers::sqrt2, -1.0, 1.0);
            const double dy = -markH / 2 * std::clamp(s * std::numbers::sqrt2, -1.0, 1.0);
            m.box = QRectF(0, 0, w, std::ceil(markH));
            m.box.moveCenter(tip + QPointF(dx, dy));
            m.box.moveTo(std::round(m.box.left()) + 0.5, std::round(m.box.top()) + 0.5);
            placing.push_back({m, s >= 0, c >= 0 ? 1.0 : -1.0});
        }
        // Marks that give way upwards are settled from the lowest up, the others from the
        // highest down, so pushed marks stay in their slices' order and lines do not cross.
        std::stable_sort(placing.begin(), placing.end(), [](const Placing& a, const Placing& b) {
            if (a.up != b.up)
                return a.up;
            return a.up ? a.mark.box.center().y() > b.mark.box.center().y()
                        : a.mark.box.center().y() < b.mark.box.center().y();
        });

        // Then it is pushed up or down past whatever it would cover, and sideways off the pie.
        for (Placing& pl : placing) {
            QRectF& box = pl.mark.box;
            for (int guard = 0; guard < 400; ++guard) {
                const QRectF grown = box.adjusted(-kMarkGap, -kMarkGap, kMarkGap, kMarkGap);
                const auto hit = std::find_if(obstacles.begin(), obstacles.end(),
                                              [&](const QRectF& o) { return o.intersects(grown); });
                if (hit != obstacles.end()) {
                    const bool isTitle = !L.titleRect.isNull() && hit == obstacles.begin();
                    if (isTitle && pl.up)
                        break; // no room above: the pie must shrink
                    if (pl.up)
                        box.moveBottom(hit->top() - kMarkGap);
                    else
                        box.moveTop(hit->bottom() + kMarkGap);
                } else if (body.intersects(box.adjusted(-2, -2, 2, 2))) {
                    box.translate(2 * pl.outward, 0);
                } else {
                    break;
                }
            }
            obstacles.push_back(box);
            L.marks.push_back(pl.mark);
        }

        bool fits = room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(L.pie.adjusted(0, 0, 0, h));
        for (size_t i = 0; i < L.marks.size() && fits; ++i) {
            const QRectF& b = L.marks[i].box;
            fits = content.contains(b) && !body.intersects(b.adjusted(-2, -2, 2, 2)) &&
                   !(L.titleRect.isValid() && L.titleRect.intersects(b)) &&
                   !(L.legendRect.isValid() && L.legendRect.intersects(b));
            for (size_t j = 0; j < i && fits; ++j)
                fits = !L.marks[j].box.intersects(b);
        }
        if (fits || scale - 0.03 < kMinScale)
            break;
    }
    return L;
}

void Pie3D::paintEvent(QPaintEvent*) {
    const Layout L = computeLayout();
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    p.setFont(titleFont_);
    p.setPen(titleColor_);
    for (const auto& [origin, text] : L.titleLines)
        p.drawText(origin, text);

    const QRectF& top = L.pie;
    const QRectF bottom = top.translated(0, L.depth);
    const double cx = top.center().x();
    const double rx = top.width() / 2;

    // The side wall between the top and bottom ellipses over [a0, a1] (front half only).
    auto wallPath = [&](double a0, double a1) {
        QPainterPath path(onEllipse(top, a0));
        path.arcTo(top, a0, a1 - a0);
        path.lineTo(onEllipse(bottom, a1));
        path.arcTo(bottom, a1, a0 - a1);
        path.closeSubpath();
        return path;
    };
    // Light falls from the upper left: the wall is lit on the left and dark on the right.
    auto wallBrush = [&](const QColor& c) {
        QLinearGradient g(cx - rx, 0, cx + rx, 0);
        g.setColorAt(0.0, c.darker(165));
        g.setColorAt(0.3, c.darker(125));
        g.setColorAt(0.65, c.darker(150));
        g.setColorAt(1.0, c.darker(210));
        return QBrush(g);
    };
    auto topBrush = [&](const QColor& c) {
        QRadialGradient g(cx - rx * 0.25, top.center().y() - top.height() * 0.3, rx * 1.35);
        g.setColorAt(0.0, c.lighter(135));
        g.setColorAt(1.0, c);
        return QBrush(g);
    };
    auto outline = [](const QColor& c) {
        QPen pen(c.darker(190), 1);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    };

    if (L.empty) {
        const QColor grey(222, 222, 222);
        QPen dashed(QColor(150, 150, 150), 1, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(wallBrush(grey));
        p.drawPath(wallPath(180, 360));
        p.setBrush(topBrush(grey));
        p.drawEllipse(top);
        p.setFont(font());
        p.setPen(QColor(90, 90, 90));
        p.drawText(top, Qt::AlignCenter, QStringLiteral("Нет данных"));
    } else {
        // Side walls: only the front half (180..360 degrees) can be seen. Parts further back
        // (nearer the sides) are drawn before the parts in front.
        struct Part {
            int index;
            double a0, a1;
        };
        std::vector<Part> parts;
        for (const auto& piece : L.pieces) {
            const double a = piece.start, b = piece.start + piece.span;
            for (double lo : {180.0, 540.0}) {
                const double x0 = std::max(a, lo), x1 = std::min(b, lo + 180);
                if (x1 > x0)
                    parts.push_back({piece.index, x0 - (lo - 180), x1 - (lo - 180)});
            }
        }
        auto nearness = [](const Part& s) {
            return -std::fabs(std::fmod((s.a0 + s.a1) / 2, 360.0) - 270.0);
        };
        std::stable_sort(parts.begin(), parts.end(),
                         [&](const Part& a, const Part& b) { return nearness(a) < nearness(b); });
        if (L.depth > 0.5) {
            for (const Part& s : parts) {
                const QColor& c = slices_[s.index].color;
                p.setPen(outline(c));
                p.setBrush(wallBrush(c));
                p.drawPath(wallPath(s.a0, s.a1));
            }
        }

        // Top faces.
        for (const auto& piece : L.pieces) {
            const QColor& c = slices_[piece.index].color;
            p.setPen(outline(c));
            p.setBrush(topBrush(c));
            if (piece.span >= 359.999) {
                p.drawEllipse(top);
            } else {
                QPainterPath path(top.center());
                path.arcTo(top, piece.start, piece.span);
                path.closeSubpath();
                p.drawPath(path);
            }
        }
    }

    // Marks: a line from the slice's edge to a small rounded label.
    p.setFont(font());
    const QFontMetricsF fm(font());
    for (const auto& m : L.marks) {
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.drawLine(m.anchor, nearestOn(m.box, m.anchor));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(m.box.translated(1.5, 1.5), 3, 3);
        p.setBrush(QColor(255, 255, 247));
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.drawRoundedRect(m.box, 3, 3);
        p.setPen(Qt::black);
        p.drawText(m.box, Qt::AlignCenter, m.text);
    }

    // Legend.
    if (!L.legend.empty()) {
        p.setPen(QPen(palette().color(QPalette::Dark), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(L.legendRect);
        const double pad = 6;
        double y = L.legendRect.top() + pad - 2;
        for (const auto& row : L.legend) {
            const QColor& c = slices_[row.index].color;
            const double sx = L.legendRect.left() + pad;
            const QRectF swatch(std::round(sx) + 0.5,
                                std::round(y + (L.legendRowHeight - L.legendSwatch) / 2) + 0.5,
                                L.legendSwatch, L.legendSwatch);
            p.setPen(QPen(c.darker(170), 1));
            p.setBrush(c);
            p.drawRect(swatch);
            p.setPen(palette().color(QPalette::WindowText));
            const double vx = sx + L.legendSwatch + 6;
            const QRectF valueBox(vx, y, L.legendValueWidth, L.legendRowHeight);
            p.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter, row.value);
            const double lx = vx + L.legendValueWidth + fm.horizontalAdvance(QLatin1Char(' '));
            p.drawText(QRectF(lx, y, L.legendRect.right() - lx, L.legendRowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, row.label);
            y += L.legendRowHeight;
        }
    }
}
