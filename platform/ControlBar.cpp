/*
 * Draws a sunken frame, then a raised band with a grip around each tool bar that is its direct
 * child. The bands are computed from the bars' current geometry at each paint, so nothing is
 * stored.
 */
#include "ControlBar.h"

#include "ToolBar.h"
#include <QPainter>

ControlBar::ControlBar(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void ControlBar::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPalette& pal = palette();
    for (const ToolBar* bar : findChildren<ToolBar*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = bar->geometry();
        // The extra 10 pixels on the left make room for the grip. A bar at x 20, 100 wide, gets a
        // band from 10 to 121, with ridges at 13 and 16.
        const QRect band(g.left() - 10, g.top() - 1, g.width() + 12, g.height() + 2);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(band.topLeft(), band.topRight());
        p.drawLine(band.topLeft(), band.bottomLeft());
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        p.drawLine(band.topRight(), band.bottomRight());
        // The grip: two raised ridges.
        for (int x : {band.left() + 3, band.left() + 6}) {
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(x, band.top() + 3, x, band.bottom() - 3);
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(x + 1, band.top() + 3, x + 1, band.bottom() - 3);
        }
    }
}
