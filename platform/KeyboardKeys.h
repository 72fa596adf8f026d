#pragma once

class QObject;

// Keys the whole program understands, installed on the application:
// - Shift+F10 and the Menu key open the context menu of the control with the focus, at its
//   current item or in its middle;
// - the menus' underlined letters, which are Cyrillic, work with Alt (and inside an open menu,
//   alone) in a Latin layout too: a letter is taken for the Cyrillic one on the same key of the
//   Russian layout;
// - Ctrl and Ctrl+Shift shortcuts, which are Latin, work in the Russian layout too, the other
//   way round.
namespace KeyboardKeys {
void install(QObject* application);
} // namespace KeyboardKeys
