#pragma once

#include <QString>

#include <functional>

// The files the program reads at run time (button pictures, splash frames, the user guide) are
// named relative to the working folder, "image/button2.jpg". Where such a name is looked for is
// the program entry's choice; until it makes one, a name is opened as it is.
namespace RunFiles {

using Resolver = std::function<QString(const QString& name)>;

// The path to open for a run-time file or folder.
QString path(const QString& name);

// Makes `resolver` the rule for every run-time name; an empty one puts the plain rule back.
void setResolver(Resolver resolver);

} // namespace RunFiles
