#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>

class QWidget;

// The standard colour dialog. It opens on the colour last confirmed in it (black at first),
// not on the colour of any window. Tests can give the next answer in advance.
class ColorDialog {
public:
    std::int32_t Color = 0; // the stored colour value

    // Runs the dialog; true when the operator confirms a colour.
    bool Execute(QWidget* parent);

    // The next dialog is not shown: it answers `color`, or cancels when there is none.
    static void setNextAnswer(std::optional<QColor> color);
    // The colour the last dialog opened on, answered or not.
    static std::int32_t lastOpenedOn();
};

// The standard font dialog with its effects: underline, strikeout and the font's colour. It
// opens on the font last confirmed in it. Tests can give the next answer in advance.
class FontDialog {
public:
    FontDialog();

    QFont Font;
    std::int32_t FontColor; // the stored colour value

    bool Execute(QWidget* parent);

    struct Answer {
        QFont font;
        std::int32_t color;
    };
    static void setNextAnswer(std::optional<Answer> answer);
};
