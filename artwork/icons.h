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

// The sizes of the application icon in the desktop's icon theme.
inline constexpr int ApplicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// icons/NAME.png, icons/NAME@2x.png for each tool-bar icon, icons/app.png for the windows, and
// icons/hicolor/SIZExSIZE/apps/telstation.png for the desktop.
void writeIcons(const OutputFolder& out);

} // namespace artwork
