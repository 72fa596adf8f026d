// Tool-bar icons (16 x 16 with a 32 x 32 copy for high-density screens) and the
// application icon.
#pragma once

#include <QImage>
#include <QString>

namespace artwork {

class OutputFolder;

// The icon with the given file name (without ".png") at size x size pixels; an empty
// picture for a name that is not one of the tool-bar icons.
QImage renderIcon(const QString& name, int size);

QImage renderApplicationIcon(int size);

// icons/NAME.png, icons/NAME@2x.png for each tool-bar icon, and icons/app.png.
void writeIcons(const OutputFolder& out);

} // namespace artwork
