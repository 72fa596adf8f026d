#include "Panel.h"

#include "DragSource.h"

#include <QMouseEvent>
#include <QPainter>

bool isFreeAreaMove(QWidget* widget, const QPoint& pos) {
    return widget->rect().contains(pos) && widget->childAt(pos) == nullptr;
}

Panel::Panel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void Panel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, caption_);
    }
    if (frameShape() != QFrame::NoFrame) {
        // A plain single line, as a box that is not raised.
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // A raised bevel: a light edge at the top and left, a shadow at the bottom and right,
    // whatever the panel's own colour.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void Panel::mousePressEvent(QMouseEvent* event) {
    if (automaticDrag_ && event->button() == Qt::LeftButton &&
        isFreeAreaMove(this, event->position().toPoint())) {
        event->accept();
        DragSource::start(this, QString::fromLatin1(kDragClassName), Qt::MoveAction);
        return;
    }
    QFrame::mousePressEvent(event);
}

void Panel::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        emit freeAreaMouseMoved();
    event->accept();
}
