#pragma once

#include <QString>
#include <QStringList>

// Where the program works and where it finds its run-time files.
//
// Started with kDataHomeArgument (the desktop entry does so), the program works in the
// operator's data folder under the XDG data home, ~/.local/share/telstation, made on first use.
// Started without it, it works in the folder it was started in.
// A run-time file ("image/button2.jpg", "Image1/1.bmp", "help/h.rtf") is the working folder's
// copy when there is one, otherwise the installed one: in the folder that TELSTATION_DATA_DIR
// names, in telstation/ under the XDG data folders, or in share/telstation/ beside the
// program's bin/.
namespace DataFolder {

inline constexpr char kDataHomeArgument[] = "--data-home";
inline constexpr char kDataDirVariable[] = "TELSTATION_DATA_DIR";

// Chooses the working folder for these command-line arguments and makes it the current folder.
// Returns an empty text, or the operator's text of what went wrong; the current folder is then
// left as it was.
QString enter(const QStringList& arguments);

// The path to open for a run-time file or folder named relative to the working folder; the
// name itself when no copy exists anywhere, so that a report names the file as the program
// knows it.
QString locate(const QString& name);

// Enters the working folder and makes locate() the rule for every run-time file; reports a
// failure to the operator and returns false. Call once the application's name is set.
bool setUp(const QStringList& arguments);

} // namespace DataFolder
