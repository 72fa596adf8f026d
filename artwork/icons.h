// Tool-bar icons (16 x 16 with a 32 x 32 copy for high-density screens) and the
// application icon.
#pragma once

#include "PictureNames.h"

#include <QImage>

namespace artwork {

class OutputFolder;

// A tool-bar icon of the list at size x size pixels.
QImage renderIcon(const PictureNames::ToolIcon& icon, int size);

QImage renderApplicationIcon(int size);

// Each tool-bar icon at both its sizes, the application icon for the windows, and the
// application icon at each size of the desktop's icon theme (PictureNames.h).
void writeIcons(const OutputFolder& out);

} // namespace artwork
