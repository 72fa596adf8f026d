#pragma once

#include <QString>

class QMimeData;
class QObject;
class QWidget;

// Drag and drop between controls of the program. A drag carries the class name of the
// control being dragged; drop targets decide on that name.
namespace DragSource {

inline constexpr const char* kMimeType = "application/x-telstation-dragged-class";

// Starts dragging `source` and returns when the drag has ended.
void start(QWidget* source, const QString& className, int actions);

// The class name carried by a drag, or an empty string for a drag from outside.
QString className(const QMimeData* mime);

QMimeData* makeMimeData(const QString& className);

} // namespace DragSource
