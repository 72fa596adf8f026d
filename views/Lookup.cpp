/*
 * Each test compares the class name carried by the drag with one source class; any other name
 * gives false.
 */
#include "Lookup.h"

#include "DragSource.h"
#include "Panel.h"
#include "StringGrid.h"

namespace Lookup {

bool phoneBoxAccepts(const QMimeData* mime) {
    return DragSource::className(mime) == QLatin1String(StringGrid::kDragClassName);
}

bool freeAreaAccepts(const QMimeData* mime) {
    return DragSource::className(mime) == QLatin1String(Panel::kDragClassName);
}

} // namespace Lookup
