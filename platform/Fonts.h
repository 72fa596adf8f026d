#pragma once

#include <QFont>

// The windows are laid out for "MS Sans Serif" with an 11-pixel character height
// (8 points at 96 pixels per inch). Sizes convert between points and pixels at 96 dpi so that
// the layout stays the same whatever the screen reports.
namespace Fonts {

// Maps the design's faces onto metric-compatible ones that are installed.
void install();

// The design font: Liberation Sans, the installed face with the metrics of the design, asked
// for by its own name; 11 pixels.
QFont design();

// The size of a font in points, as the appearance settings record it.
int pointSize(const QFont& font);
// Sets a size in points (kept as a pixel size at 96 dpi).
void setPointSize(QFont& font, int points);

} // namespace Fonts
