#pragma once

#include <QString>

#include <functional>

class QMimeData;
class QObject;
class QWidget;

// Drag and drop between controls of the program. A drag carries the class name of the
// control being dragged; drop targets decide on that name.
namespace DragSource {

inline constexpr const char* kMimeType = "application/x-telstation-dragged-class";

// Starts dragging `source` and returns when the drag has ended. A drag of several items shows
// the multiple-item drag cursor.
void start(QWidget* source, const QString& className, int actions, bool severalItems = false);

// Tests: while set, a drag is not started but reported here.
void setRecorder(std::function<void(QWidget* source, const QString& className)> recorder);

// The class name carried by a drag, or an empty string for a drag from outside.
QString className(const QMimeData* mime);

QMimeData* makeMimeData(const QString& className);

} // namespace DragSource
