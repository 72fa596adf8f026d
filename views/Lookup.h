#pragma once

class QMimeData;

// What the drop targets of the main window take: the phone box takes a value dragged out of
// the subscriber grid, the window's free area takes a shortcut panel.
namespace Lookup {

bool phoneBoxAccepts(const QMimeData* mime);
bool freeAreaAccepts(const QMimeData* mime);

} // namespace Lookup
