#pragma once

#include <string>

// Where an export of the list may go: nowhere the program keeps its own data.

// The program's own file in the current folder that `path` names, if any, whether it exists or
// not, through any link or spelling of the path.
const char* ownFileAt(const std::string& path);

// Refuses, with a message naming the file, an export onto the data file, onto another file the
// program keeps in its folder, or into the backup folder.
void requireExportTarget(const std::string& path);
