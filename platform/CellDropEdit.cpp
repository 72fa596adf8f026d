/*
 * A line edit that accepts a drag only when its data names the grid's drag class, and answers a
 * drop with a signal instead of inserting text itself.
 */
#include "CellDropEdit.h"

#include "DragSource.h"
#include "StringGrid.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

CellDropEdit::CellDropEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(true); }

bool CellDropEdit::accepts(const QMimeData* mime) {
    return DragSource::className(mime) == QLatin1String(StringGrid::kDragClassName);
}

void CellDropEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLineEdit::mouseReleaseEvent(event);
}

// Entering must pass the same test as moving: Qt sends no move events to a widget that ignored the
// enter.
void CellDropEdit::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CellDropEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CellDropEdit::dropEvent(QDropEvent* event) {
    if (!accepts(event->mimeData()))
        return;
    emit cellDropped();
    event->acceptProposedAction();
}
