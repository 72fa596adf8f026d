// The image buttons: glossy rounded buttons with a Russian label, in three states.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace artwork {

class OutputFolder;

enum class ButtonState { Normal, Hover, Pressed };

struct ButtonColours {
    QColor top;    // body gradient, top edge
    QColor middle; // body gradient, where the gloss ends
    QColor bottom; // body gradient, bottom edge
    QColor border;
    QColor glow; // hover light
    QColor text;
    QColor textRelief; // one-pixel relief under the label
    QColor host;       // background the button sits on (shows in the rounded corners)
};

ButtonColours lightBlueButton();
ButtonColours greenButton();
ButtonColours yellowButton();
ButtonColours orangeButton();

QImage renderButton(QSize size, const QString& label, const ButtonColours& colours,
                    ButtonState state);

// The pictures of every picture button in the list (PictureNames.h): the one the window is
// built with and the three it loads from disk.
void writeButtons(const OutputFolder& out);

} // namespace artwork
