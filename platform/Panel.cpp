#include "Panel.h"

#include "DragSource.h"

#include <QMouseEvent>
#include <QPainter>

bool isFreeAreaMove(QWidget* widget, const QPoint& pos) {
    return widget->rect().contains(pos) && widget->childAt(pos) == nullptr;
}

Panel::Panel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void Panel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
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
