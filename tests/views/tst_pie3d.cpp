/*
 * Draws pie charts off screen and checks them in two ways: by the geometry that pieRect reports,
 * and by counting coloured pixels in a grabbed image. The fillChart helper gives most chart tests
 * the same title, font and two slices, while countTopFace turns the drawn pie into pixel counts
 * for the area test. Each test builds its own Pie3D, so nothing but the application font set at
 * the start is shared. Size, zoom and offsets have to be set before pieRect is read, since the
 * tests compare rectangles taken between such changes.
 */
#include "Pie3D.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <cmath>

namespace {

const QString kOn = QStringLiteral("Вкл. абоненты");
const QString kOff = QStringLiteral("Выкл. абоненты");
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// The margins leave blended edge pixels uncounted. Halfway between the two slice colours lies
// about (127, 64, 0), which is neither green enough here nor red enough for isRed.
bool isGreen(QRgb c) {
    return qGreen(c) > 90 && qGreen(c) > qRed(c) + 50 && qGreen(c) > qBlue(c) + 50;
}
bool isRed(QRgb c) { return qRed(c) > 150 && qRed(c) > qGreen(c) + 80 && qRed(c) > qBlue(c) + 80; }

struct Counts {
    int green = 0, red = 0, inside = 0;
};

// Counts green and red pixels of the pie's top face (a little inside its outline).
Counts countTopFace(Pie3D& pie) {
    // The rectangle from pieRect is used below as pixel indices into this image, so one widget
    // unit has to equal one image pixel.
    const QImage img = pie.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Two units are taken off each side so that the outline and its smoothed edge stay out of the
    // counts.
    const QRectF e = pie.pieRect().adjusted(2, 2, -2, -2);
    const QPointF c = e.center();
    const double a = e.width() / 2, b = e.height() / 2;
    Counts n;
    for (int y = int(e.top()); y <= int(e.bottom()); ++y)
        for (int x = int(e.left()); x <= int(e.right()); ++x) {
            // The pixel's centre, hence the 0.5, is scaled by the half axes. The ellipse then
            // becomes a unit circle, and a sum of squares above 1 means the pixel lies outside.
            const double dx = (x + 0.5 - c.x()) / a, dy = (y + 0.5 - c.y()) / b;
            if (dx * dx + dy * dy > 1 || !img.rect().contains(x, y))
                continue;
            ++n.inside;
            const QRgb px = img.pixel(x, y);
            n.green += isGreen(px);
            n.red += isRed(px);
        }
    return n;
}

void fillChart(Pie3D& pie, double on, double off) {
    pie.setTitle(QStringLiteral("                 Соотношение количества включенных и "
                                "выключенных абонентов"));
    QFont tf(QStringLiteral("Liberation Sans"));
    tf.setPixelSize(16);
    pie.setTitleFont(tf);
    pie.setTitleColor(Qt::blue);
    // Clearing first makes the "on" slice index 0 and the "off" slice index 1, however often the
    // chart is filled.
    pie.clear();
    pie.add(on, kOn, kGreen);
    pie.add(off, kOff, kRed);
}

} // namespace

class TestPie3D : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests. A fixed pixel size keeps text measurements,
    // and with them the room left for the pie, from following the desktop's font settings.
    void initTestCase() {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(11);
        QApplication::setFont(f);
    }

    void seriesOperations() {
        Pie3D pie;
        QCOMPARE(pie.count(), 0);
        QCOMPARE(pie.add(7, kOn, kGreen), 0);
        QCOMPARE(pie.add(3, kOff, kRed), 1);
        QCOMPARE(pie.count(), 2);
        QCOMPARE(pie.slice(0).value, 7.0);
        QCOMPARE(pie.slice(0).label, kOn);
        QCOMPARE(pie.slice(0).color, kGreen);
        QCOMPARE(pie.slice(1).value, 3.0);
        QCOMPARE(pie.slice(1).label, kOff);
        QCOMPARE(pie.slice(1).color, kRed);

        // After clear the numbering starts again at 0, and a slice of value 0 is still stored and
        // counted.
        pie.clear();
        QCOMPARE(pie.count(), 0);
        QCOMPARE(pie.add(5, kOn, kGreen), 0);
        QCOMPARE(pie.add(0, kOff, kRed), 1);
        QCOMPARE(pie.count(), 2);
        QCOMPARE(pie.slice(0).value, 5.0);
        QCOMPARE(pie.slice(1).value, 0.0);
    }

    // Indices are expected by ascending value, with equal values in the order they were added. For
    // {3, 1, 3, 0, 1} that gives 3 (value 0), then 1 and 4 (value 1), then 0 and 2 (value 3).
    void drawOrder_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("none") << QList<double>{} << QList<int>{};
        QTest::newRow("larger first") << QList<double>{7, 3} << QList<int>{1, 0};
        QTest::newRow("already ascending") << QList<double>{0, 10} << QList<int>{0, 1};
        QTest::newRow("equal keep order") << QList<double>{5, 5, 5} << QList<int>{0, 1, 2};
        QTest::newRow("mixed with ties")
            << QList<double>{3, 1, 3, 0, 1} << QList<int>{3, 1, 4, 0, 2};
        // Values cut to whole numbers would make 2.5 and 2.25 equal and give 0, 1, 2, so this row
        // needs a comparison of the fractions.
        QTest::newRow("fractions") << QList<double>{2.5, 2.25, 10} << QList<int>{1, 0, 2};
    }
    void drawOrder() {
        QFETCH(QList<double>, values);
        QFETCH(QList<int>, expected);
        Pie3D pie;
        for (double v : values)
            pie.add(v, kOn, kGreen);
        const std::vector<int> order = pie.drawOrder();
        QCOMPARE(QList<int>(order.begin(), order.end()), expected);
    }

    void circledKeepsProjection_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("elevation");
        QTest::newRow("wide, 315") << QSize(900, 300) << 315;
        QTest::newRow("tall, 315") << QSize(300, 700) << 315;
        QTest::newRow("default size, 315") << QSize(585, 361) << 315;
        QTest::newRow("wide, 300") << QSize(900, 300) << 300;
        QTest::newRow("tall, 300") << QSize(300, 700) << 300;
    }
    void circledKeepsProjection() {
        QFETCH(QSize, size);
        QFETCH(int, elevation);
        Pie3D pie;
        fillChart(pie, 7, 3);
        pie.setElevation(elevation);
        pie.resize(size);
        const QRectF r = pie.pieRect();
        // Rules out a collapsed pie, whose ratio would mean nothing, before the division below.
        QVERIFY(r.width() > 20);
        // A circle tilted by the elevation is flattened by the sine of the angle: about 0.707 at
        // 315 degrees and 0.866 at 300. The sine is negative for both, hence fabs.
        const double expected = std::fabs(std::sin(elevation * M_PI / 180));
        QVERIFY2(
            std::fabs(r.height() / r.width() - expected) < 0.005,
            qPrintable(
                QStringLiteral("ratio %1, expected %2").arg(r.height() / r.width()).arg(expected)));
    }

    void notCircledFollowsWidgetShape() {
        Pie3D pie;
        fillChart(pie, 7, 3);
        pie.setCircled(false);
        pie.resize(1200, 300);
        const QRectF wide = pie.pieRect();
        pie.resize(400, 900);
        const QRectF tall = pie.pieRect();
        QVERIFY(wide.height() / wide.width() < 0.5);
        // A ratio above 1 cannot come from a tilted circle, whose height is at most its width, so
        // this shows that the shape really follows the widget.
        QVERIFY(tall.height() / tall.width() > 1.0);
    }

    void zoomScalesAndOffsetsMove() {
        Pie3D pie;
        fillChart(pie, 7, 3);
        pie.resize(700, 1400); // room to spare around the pie, so nothing is shrunk to fit
        pie.setZoomPercent(100);
        pie.setOffsets(0, 0);
        const QRectF base = pie.pieRect();
        pie.setZoomPercent(127);
        const QRectF zoomed = pie.pieRect();
        QVERIFY2(std::fabs(zoomed.width() / base.width() - 1.27) < 0.01,
                 qPrintable(QString::number(zoomed.width() / base.width())));
        pie.setOffsets(54, 11);
        // Compared with the zoomed rectangle, not the base one, so that only the effect of the
        // offsets is measured.
        const QRectF moved = pie.pieRect();
        QCOMPARE(moved.size(), zoomed.size());
        QVERIFY(std::fabs(moved.center().x() - zoomed.center().x() - 54) < 0.01);
        QVERIFY(std::fabs(moved.center().y() - zoomed.center().y() - 11) < 0.01);
    }

    // The pie lies inside the widget and below the title, at the chart window's size and when
    // the window is made small or oddly shaped.
    void pieStaysInside_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("585x361") << QSize(585, 361);
        QTest::newRow("900x400") << QSize(900, 400);
        QTest::newRow("400x500") << QSize(400, 500);
        QTest::newRow("300x180") << QSize(300, 180);
        QTest::newRow("1000x150") << QSize(1000, 150);
    }
    void pieStaysInside() {
        QFETCH(QSize, size);
        Pie3D pie;
        fillChart(pie, 7, 3);
        pie.resize(size);
        const QRectF r = pie.pieRect();
        QVERIFY(QRectF(pie.rect()).contains(r));
        // Has to match the title font set in fillChart, because its line height is the least
        // distance the pie must keep from the top.
        QFont tf(QStringLiteral("Liberation Sans"));
        tf.setPixelSize(16);
        QVERIFY(r.top() > QFontMetricsF(tf).height());
    }

    // The chart paints no background: the colour of the window it sits in shows around the pie.
    void windowColourShows() {
        const QColor windowColour(200, 220, 255);
        QWidget window;
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, windowColour);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        auto* pie = new Pie3D(&window);
        fillChart(*pie, 7, 3);
        window.resize(585, 361);
        // No layout manages the chart, so it is given the window's size by hand.
        pie->resize(window.size());
        const QImage img = window.grab().toImage();
        // Points near the corners and the left edge, where the pie does not reach.
        for (const QPoint& pt : {QPoint(1, 1), QPoint(1, 359), QPoint(583, 359), QPoint(3, 180)})
            QCOMPARE(img.pixelColor(pt), windowColour);
    }

    void sliceAreas_data() {
        QTest::addColumn<double>("on");
        QTest::addColumn<double>("off");
        QTest::addColumn<double>("greenShare"); // negative: no coloured slice at all
        QTest::newRow("7 on, 3 off") << 7.0 << 3.0 << 0.7;
        QTest::newRow("3 on, 7 off") << 3.0 << 7.0 << 0.3;
        QTest::newRow("1 on, 99 off") << 1.0 << 99.0 << 0.01;
        QTest::newRow("all on") << 10.0 << 0.0 << 1.0;
        QTest::newRow("all off") << 0.0 << 4.0 << 0.0;
        QTest::newRow("nobody") << 0.0 << 0.0 << -1.0;
    }
    void sliceAreas() {
        QFETCH(double, on);
        QFETCH(double, off);
        QFETCH(double, greenShare);
        Pie3D pie;
        fillChart(pie, on, off);
        pie.resize(585, 361);
        const Counts n = countTopFace(pie);
        // With fewer pixels the shares would be too coarse for the 0.02 tolerance used below.
        QVERIFY(n.inside > 10000);
        if (greenShare < 0) {
            QCOMPARE(n.green, 0);
            QCOMPARE(n.red, 0);
            // Returning here also avoids dividing by zero, as no pixel is coloured when both
            // values are 0.
            return;
        }
        const int coloured = n.green + n.red;
        // The remaining 5 percent allows for blended pixels along the slice borders, which count
        // as neither colour.
        QVERIFY2(coloured > 0.95 * n.inside,
                 qPrintable(QStringLiteral("%1 of %2").arg(coloured).arg(n.inside)));
        // The share check alone would accept a missing slice: for 1 on and 99 off, a share of 0 is
        // within 0.02 of 0.01. These two lines demand that a slice shows exactly when its share is
        // above zero.
        QCOMPARE(n.green > 0, greenShare > 0);
        QCOMPARE(n.red > 0, greenShare < 1);
        // Flattening a circle into an ellipse scales all areas alike, so a slice's part of the
        // pixels equals its part of the total, such as 0.7 for 7 and 3.
        const double share = double(n.green) / coloured;
        QVERIFY2(std::fabs(share - greenShare) < 0.02,
                 qPrintable(QStringLiteral("green share %1").arg(share)));
    }
};

QTEST_MAIN(TestPie3D)
#include "tst_pie3d.moc"
