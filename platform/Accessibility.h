#pragma once

class QAbstractItemView;
class QString;
class QWidget;

// What a screen reader finds in the program. Our stand-ins for the classic controls get the
// roles a reader expects: a panel is a panel, a tool bar a tool bar, a window's surface a pane
// (not a window or a filler). Text boxes are read whole, and a combo box by its own name.
namespace Accessibility {

// Installs the roles for the whole program; call once, after the application object exists.
void install();

// Tells a screen reader that the focus is on the current item of `view`, when the view has the
// focus; otherwise does nothing.
void focusCurrentItem(QAbstractItemView* view);

// Has a screen reader say `text` for `source` at once, wherever the focus is. The last message
// stays readable as the accessible name of the child of `source` named kAnnouncementName.
void announce(QWidget* source, const QString& text);
inline constexpr char kAnnouncementName[] = "announcement";

} // namespace Accessibility
