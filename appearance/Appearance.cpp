#include "Appearance.h"

#include "SettingsFile.h"
#include "TNastroiki.h"
#include "VclColor.h"
#include "WindowLook.h"

#include <QWidget>

#include <algorithm>

Appearance::Appearance(QWidget* main, std::int32_t designColor, std::vector<QWidget*> panels,
                       QWidget* cover)
    : main_(main), designColor_(designColor), surfaces_{main}, panels_(std::move(panels)),
      cover_(cover) {
    for (std::size_t i = 0; i < panels_.size() && i < look_.panels.size(); ++i)
        look_.panels[i] = panels_[i]->pos();
}

void Appearance::apply(QWidget* surface) const {
    if (look_.color)
        WindowLook::setColor(surface, *look_.color);
    if (look_.font)
        WindowLook::setFont(surface, *look_.font);
}

void Appearance::addSurface(QWidget* surface) {
    surfaces_.push_back(surface);
    apply(surface);
}

void Appearance::setColor(std::int32_t color) {
    look_.color = color;
    for (QWidget* w : surfaces_)
        WindowLook::setColor(w, color);
    for (QWidget* w : panels_)
        WindowLook::setColor(w, color);
}

void Appearance::setFont(const QFont& font, std::int32_t fontColor) {
    look_.font = WindowLook::fontOf(font, fontColor);
    for (QWidget* w : surfaces_)
        WindowLook::setFont(w, *look_.font);
}

void Appearance::placePanel(QWidget* panel, QPoint at) {
    const auto found = std::find(panels_.begin(), panels_.end(), panel);
    if (found == panels_.end())
        return;
    panel->move(at);
    look_.panels[static_cast<std::size_t>(found - panels_.begin())] = at;
}

bool Appearance::load(SettingsFile& file) {
    if (!file.read())
        return false;
    const bool marked = file.restoreMarked();
    if (marked) {
        const TNastroiki& n = file.Nastroiki;
        setColor(n.CvetOkon);
        WindowLook::setColor(cover_, n.CvetOkon);
        // The size, colour and style on the design face: the face is not kept.
        look_.font = Look::Font{std::nullopt, n.RazmerShrifta, n.CvetShrifta, n.StilShrifta};
        for (QWidget* w : surfaces_)
            WindowLook::setFont(w, *look_.font);
        const QPoint places[] = {
            {n.Panel3Left, n.Panel3Top}, {n.Panel4Left, n.Panel4Top}, {n.Panel5Left, n.Panel5Top}};
        for (std::size_t i = 0; i < panels_.size() && i < 3; ++i)
            placePanel(panels_[i], places[i]);
    }
    file.close();
    return marked;
}

void Appearance::save(SettingsFile& file, bool restoreNextTime) const {
    file.beginSave();
    file.setMarker(restoreNextTime);
    TNastroiki& n = file.Nastroiki;
    n.CvetOkon = look_.color.value_or(designColor_);
    const Look::Font font =
        look_.font.value_or(Look::Font{std::nullopt, 8, VclColor::clWindowText, 0});
    n.RazmerShrifta = font.points;
    n.CvetShrifta = font.color;
    n.StilShrifta = font.style;
    std::int32_t* places[][2] = {{&n.Panel3Left, &n.Panel3Top},
                                 {&n.Panel4Left, &n.Panel4Top},
                                 {&n.Panel5Left, &n.Panel5Top}};
    for (std::size_t i = 0; i < panels_.size() && i < 3; ++i) {
        *places[i][0] = look_.panels[i].x();
        *places[i][1] = look_.panels[i].y();
    }
    static_cast<void>(file.finishSave());
}
