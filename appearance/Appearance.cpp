#include "Appearance.h"

#include "TNastroiki.h"
#include "WindowLook.h"

#include <QWidget>

Appearance::Appearance(std::vector<QWidget*> surfaces, std::vector<QWidget*> panels, QWidget* cover)
    : surfaces_(std::move(surfaces)), panels_(std::move(panels)), cover_(cover) {}

void Appearance::setColor(std::int32_t color) {
    for (QWidget* w : surfaces_)
        WindowLook::setColor(w, color);
    for (QWidget* w : panels_)
        WindowLook::setColor(w, color);
}

void Appearance::setFont(const QFont& font, std::int32_t fontColor) {
    for (QWidget* w : surfaces_)
        WindowLook::setFont(w, font, fontColor);
}

void Appearance::restore(const TNastroiki& n) {
    setColor(n.CvetOkon);
    WindowLook::setColor(cover_, n.CvetOkon);
    for (QWidget* w : surfaces_) {
        WindowLook::setFontSize(w, n.RazmerShrifta);
        WindowLook::setFontColor(w, n.CvetShrifta);
        WindowLook::setFontStyle(w, n.StilShrifta);
    }
    const std::int32_t places[][2] = {
        {n.Panel3Left, n.Panel3Top}, {n.Panel4Left, n.Panel4Top}, {n.Panel5Left, n.Panel5Top}};
    for (std::size_t i = 0; i < panels_.size() && i < 3; ++i)
        panels_[i]->move(places[i][0], places[i][1]);
}

void Appearance::capture(TNastroiki& n) const {
    const QWidget* main = surfaces_.front();
    n.CvetOkon = WindowLook::color(main);
    n.RazmerShrifta = WindowLook::fontSize(main);
    n.CvetShrifta = WindowLook::fontColor(main);
    n.StilShrifta = WindowLook::fontStyle(main);
    std::int32_t* places[][2] = {{&n.Panel3Left, &n.Panel3Top},
                                 {&n.Panel4Left, &n.Panel4Top},
                                 {&n.Panel5Left, &n.Panel5Top}};
    for (std::size_t i = 0; i < panels_.size() && i < 3; ++i) {
        *places[i][0] = panels_[i]->x();
        *places[i][1] = panels_[i]->y();
    }
}
