#include "DragSource.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace DragSource {

QMimeData* makeMimeData(const QString& className) {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), className.toLatin1());
    return mime;
}

void start(QWidget* source, const QString& className, int actions) {
    auto* drag = new QDrag(source);
    drag->setMimeData(makeMimeData(className));
    drag->exec(static_cast<Qt::DropActions>(actions));
}

QString className(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMimeType)))
        return {};
    return QString::fromLatin1(mime->data(QString::fromLatin1(kMimeType)));
}

} // namespace DragSource
