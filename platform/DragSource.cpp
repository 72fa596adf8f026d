/*
 * Starts drags whose data is just a class name, and reads that name back for the drop side. A
 * recorder, if set, receives the source and name in place of a real drag.
 */
#include "DragSource.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace DragSource {

QMimeData* makeMimeData(const QString& className) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), className.toLatin1());
    return mime;
}

namespace {
std::function<void(QWidget*, const QString&)> recorder;

// An arrow over a small stack of sheets: the cursor of a drag that carries several items.
QPixmap multiDragCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    // Drawn from the back, at (18, 20), (15, 17) and (12, 14), so the nearest sheet overlaps the
    // others.
    for (int i = 2; i >= 0; --i) {
        const QRect sheet(12 + 3 * i, 14 + 3 * i, 10, 8);
        p.setBrush(Qt::white);
        p.drawRect(sheet);
    }
    return pm;
}
} // namespace

// Passing an empty function brings real drags back.
void setRecorder(std::function<void(QWidget*, const QString&)> r) { recorder = std::move(r); }

void start(QWidget* source, const QString& className, int actions, bool severalItems) {
    if (recorder) {
        recorder(source, className);
        return;
    }
    auto* drag = new QDrag(source);
    drag->setMimeData(makeMimeData(className));
    if (severalItems) {
        const QPixmap cursor = multiDragCursor();
        // QDrag keeps a separate cursor for each action, so the picture is set for all four.
        for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::IgnoreAction})
            drag->setDragCursor(cursor, a);
    }
    // Blocks in its own event loop until the drop or cancel; Qt then deletes the drag object.
    drag->exec(static_cast<Qt::DropActions>(actions));
}

QString className(const QMimeData* mime) {
    // No data or a foreign format gives an empty name.
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMimeType)))
        return {};
    return QString::fromLatin1(mime->data(QString::fromLatin1(kMimeType)));
}

} // namespace DragSource
