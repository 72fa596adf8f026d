#pragma once

#include "PictureNames.h"

#include <QIcon>
#include <QImage>

// The pictures the image buttons show before any picture file is loaded, and the program's
// icon; drawn by the artwork generator from the list of pictures and compiled into the program.
namespace DesignPictures {

QImage start();
QImage find();
QImage ok();
QImage cancel();
QImage lookup();
QImage chart();
QImage debtors();
QImage switchOff();
QImage switchOn();

QIcon appIcon();
// A tool bar's icon, read when it is first drawn.
QIcon toolIcon(const PictureNames::ToolIcon& icon);

} // namespace DesignPictures
