#pragma once

struct AppWindows;

// A whole start of the program, checked without a person: the installed program's test runs it
// with TELSTATION_START_CHECK set. The program then plays its splash, shows the main window,
// loads the print module (which printing loads), passes the pointer over the start button (whose
// pictures are read from disk), closes the main window as the operator does, and ends. Every
// message box on the way is written to standard error and closed; an error box makes the exit
// status 1.
namespace StartCheck {

inline constexpr char kVariable[] = "TELSTATION_START_CHECK";
// With this one set the splash is clicked away as soon as it shows and the program ends at the
// main window's first paint: a start to a usable window, as the start benchmark times it.
inline constexpr char kFirstPaintVariable[] = "TELSTATION_FIRST_PAINT";

// From here on, message boxes are written to standard error and closed. Does nothing unless
// the variable is set.
void answerBoxes();

// Plays the start through the main window, or ends it at the first paint. Does nothing unless
// one of the variables is set.
void arm(AppWindows& windows);

} // namespace StartCheck
