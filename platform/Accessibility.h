#pragma once

// Gives our stand-ins for the classic controls the roles a screen reader expects: a panel is a
// panel, a tool bar a tool bar, a window's surface a pane (not a window or a filler).
namespace Accessibility {

// Installs the roles for the whole program; call once, after the application object exists.
void install();

} // namespace Accessibility
