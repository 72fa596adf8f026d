#pragma once

#include "Look.h"

#include <QFont>

#include <cstdint>
#include <vector>

class QWidget;
class SettingsFile;
struct TNastroiki;

// The operator's look, kept as one value and put on every surface it concerns: the windows, the
// shortcut panels that take the colour and can be moved, and the start screen. A window made
// later, on first use, is given the value as it stands, so it looks as if it had been there
// from the start. The settings file is written from the value.
class Appearance {
public:
    // `main`: the main window's surface, designed in `designColor`. `panels`: the shortcut
    // panels, which take the colour and can be moved. `cover`: the start screen, which takes a
    // restored colour.
    Appearance(QWidget* main, std::int32_t designColor, std::vector<QWidget*> panels,
               QWidget* cover);

    // A window's surface, which takes the look from now on.
    void addSurface(QWidget* surface);

    // The colour from the colour dialog: every window and shortcut panel.
    void setColor(std::int32_t color);
    // The font from the font dialog, with its colour: every window.
    void setFont(const QFont& font, std::int32_t fontColor);
    // A shortcut panel dropped with its top-left corner at `at`.
    void placePanel(QWidget* panel, QPoint at);

    // Reads the settings file, when there is one, and restores the saved look when it is marked
    // to be restored; returns whether it was.
    bool load(SettingsFile& file);
    // Writes the look as it is now to the settings file, marked to be restored or not.
    void save(SettingsFile& file, bool restoreNextTime) const;

    const Look& look() const { return look_; }

private:
    void apply(QWidget* surface) const;

    QWidget* main_;
    std::int32_t designColor_;
    std::vector<QWidget*> surfaces_;
    std::vector<QWidget*> panels_;
    QWidget* cover_;
    Look look_;
};
