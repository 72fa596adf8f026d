#include "FreeArea.h"

#include "DragSource.h"
#include "Panel.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

FreeArea::FreeArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAcceptDrops(true);
}

bool FreeArea::carriesPanel(const QMimeData* mime) {
    return DragSource::className(mime) == QLatin1String(Panel::kDragClassName);
}

bool FreeArea::acceptsDrop(const QMimeData* mime, const QPoint& pos) {
    // Only the surface itself takes a drop; its controls decide for themselves.
    return isFreeAreaMove(this, pos) && carriesPanel(mime);
}

void FreeArea::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that starts over a panel enters over the panel itself: take it in whenever it
    // carries a panel, so that every later position gets its say.
    if (carriesPanel(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FreeArea::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrop(event->mimeData(), event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FreeArea::dropEvent(QDropEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!acceptsDrop(event->mimeData(), pos))
        return;
    emit panelDropped(qobject_cast<QWidget*>(event->source()), pos);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FreeArea::mouseMoveEvent(QMouseEvent* event) {
    if (isFreeAreaMove(this, event->position().toPoint()))
        emit freeAreaMouseMoved();
    QWidget::mouseMoveEvent(event);
}

void FreeArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}
