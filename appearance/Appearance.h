#pragma once

#include <QFont>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class SettingsFile;
struct TNastroiki;

// The look the operator gives the program: the colour and the font of its windows and the
// places of the main window's shortcut panels, applied to every surface it concerns and read
// back for the settings file. A window made later, on first use, gets everything applied so far,
// in the same order, so it looks as if it had been there from the start.
class Appearance {
public:
    // `main`: the main window's surface, whose values are the ones saved. `panels`: the shortcut
    // panels, which take the colour and can be moved. `cover`: the start screen, which takes a
    // restored colour.
    Appearance(QWidget* main, std::vector<QWidget*> panels, QWidget* cover);

    // A window's surface, which takes the colour and the font from now on and what was applied
    // before.
    void addSurface(QWidget* surface);

    // The colour from the colour dialog: every window and shortcut panel.
    void setColor(std::int32_t color);
    // The font from the font dialog, with its colour: every window.
    void setFont(const QFont& font, std::int32_t fontColor);

    // Reads the settings file, when there is one, and restores the saved look when it is marked
    // to be restored; returns whether it was.
    bool load(SettingsFile& file);
    // Writes the look as it is now to the settings file, marked to be restored or not.
    void save(SettingsFile& file, bool restoreNextTime) const;

private:
    void apply(std::function<void(QWidget*)> change);
    void restore(const TNastroiki& saved);

    QWidget* main_;
    std::vector<QWidget*> surfaces_;
    std::vector<QWidget*> panels_;
    QWidget* cover_;
    // What was applied to the windows' surfaces, in order.
    std::vector<std::function<void(QWidget*)>> applied_;
};
