/*
 * Applies changes of look as closures: each runs on the surfaces known so far and is then kept, so
 * that a surface added later can replay them. The panels and the cover stand outside that list and
 * are set directly. Loading turns a marked settings record into the same kind of closures, and
 * saving reads the values back from the main surface and the panels.
 */
#include "Appearance.h"

#include "SettingsFile.h"
#include "TNastroiki.h"
#include "WindowLook.h"

#include <QWidget>

Appearance::Appearance(QWidget* main, std::vector<QWidget*> panels, QWidget* cover)
    : main_(main), surfaces_{main}, panels_(std::move(panels)), cover_(cover) {}

void Appearance::addSurface(QWidget* surface) {
    surfaces_.push_back(surface);
    // The order counts: when two changes set the same value, the later one must win here too.
    for (const auto& change : applied_)
        change(surface);
}

void Appearance::apply(std::function<void(QWidget*)> change) {
    for (QWidget* w : surfaces_)
        change(w);
    applied_.push_back(std::move(change));
}

void Appearance::setColor(std::int32_t color) {
    apply([color](QWidget* w) { WindowLook::setColor(w, color); });
    for (QWidget* w : panels_)
        WindowLook::setColor(w, color);
}

void Appearance::setFont(const QFont& font, std::int32_t fontColor) {
    apply([font, fontColor](QWidget* w) { WindowLook::setFont(w, font, fontColor); });
}

void Appearance::restore(const TNastroiki& n) {
    setColor(n.CvetOkon);
    WindowLook::setColor(cover_, n.CvetOkon);
    // The values are captured as copies because the closure stays in applied_ after this call,
    // while n refers to a record that a save may rewrite.
    apply([size = n.RazmerShrifta, color = n.CvetShrifta, style = n.StilShrifta](QWidget* w) {
        WindowLook::setFontSize(w, size);
        WindowLook::setFontColor(w, color);
        WindowLook::setFontStyle(w, style);
    });
    const std::int32_t places[][2] = {
        {n.Panel3Left, n.Panel3Top}, {n.Panel4Left, n.Panel4Top}, {n.Panel5Left, n.Panel5Top}};
    // Panels and places pair up by index: with two panels the third pair is ignored, and a fourth
    // panel would not be moved.
    for (std::size_t i = 0; i < panels_.size() && i < 3; ++i)
        panels_[i]->move(places[i][0], places[i][1]);
}

bool Appearance::load(SettingsFile& file) {
    if (!file.read())
        return false;
    const bool marked = file.restoreMarked();
    if (marked)
        restore(file.Nastroiki);
    // A successful read leaves the file open, so it is closed whether or not the look was
    // restored.
    file.close();
    return marked;
}

void Appearance::save(SettingsFile& file, bool restoreNextTime) const {
    file.beginSave();
    file.setMarker(restoreNextTime);
    TNastroiki& n = file.Nastroiki;
    n.CvetOkon = WindowLook::color(main_);
    n.RazmerShrifta = WindowLook::fontSize(main_);
    n.CvetShrifta = WindowLook::fontColor(main_);
    n.StilShrifta = WindowLook::fontStyle(main_);
    std::int32_t* places[][2] = {{&n.Panel3Left, &n.Panel3Top},
                                 {&n.Panel4Left, &n.Panel4Top},
                                 {&n.Panel5Left, &n.Panel5Top}};
    for (std::size_t i = 0; i < panels_.size() && i < 3; ++i) {
        *places[i][0] = panels_[i]->x();
        *places[i][1] = panels_[i]->y();
    }
    file.finishSave();
}
