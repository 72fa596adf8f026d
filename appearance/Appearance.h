#pragma once

#include <QFont>

#include <cstdint>
#include <vector>

class QWidget;
struct TNastroiki;

// The look the operator gives the program: the colour and the font of its windows and the
// places of the main window's shortcut panels, applied to every surface it concerns and read
// back for the settings file.
class Appearance {
public:
    // `surfaces`: the windows' surfaces, which take the colour and the font; the first one is the
    // main window's, whose values are the ones saved. `panels`: the shortcut panels, which take
    // the colour and can be moved. `cover`: the start screen, which takes a restored colour.
    Appearance(std::vector<QWidget*> surfaces, std::vector<QWidget*> panels, QWidget* cover);

    // The colour from the colour dialog: every window and shortcut panel.
    void setColor(std::int32_t color);
    // The font from the font dialog, with its colour: every window.
    void setFont(const QFont& font, std::int32_t fontColor);

    // The saved look, as the settings file holds it.
    void restore(const TNastroiki& saved);
    // The look as it is now, into the settings record.
    void capture(TNastroiki& into) const;

private:
    std::vector<QWidget*> surfaces_;
    std::vector<QWidget*> panels_;
    QWidget* cover_;
};
