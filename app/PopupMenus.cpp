#include "PopupMenus.h"

#include <QMenu>

namespace {

QMenu* menu(QMenu* parent, const char* name, const QString& title, QWidget* owner) {
    QMenu* m = parent ? parent->addMenu(title) : new QMenu(owner);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

void item(QMenu* m, const char* name, const QString& text) {
    m->addAction(text)->setObjectName(QString::fromLatin1(name));
}

} // namespace

PopupMenus buildPopupMenus(QWidget* owner) {
    // A menu made in code rather than in the form: the form would make it a child of the
    // window's central widget.
    PopupMenus menus;
    menus.window = menu(nullptr, "PopupMenu1", {}, owner);
    QMenu* n13 = menu(menus.window, "N13", QStringLiteral("&Файл"), owner);
    item(n13, "N14", QStringLiteral("&Загрузить"));
    item(n13, "N15", QStringLiteral("&Выгрузить"));
    QMenu* n16 = menu(menus.window, "N16", QStringLiteral("&Редактирование"), owner);
    item(n16, "N17", QStringLiteral("&Добавить абонента"));
    item(n16, "N18", QStringLiteral("&Редактировать абонента"));
    item(n16, "N19", QStringLiteral("&Удалить Абонента"));
    item(menus.window, "N20", QStringLiteral("Абоненты &должники"));
    item(menus.window, "N21", QStringLiteral("&Справка по абоненту"));

    menus.grid = menu(nullptr, "PopupMenu2", {}, owner);
    item(menus.grid, "N22", QStringLiteral("&Добавить"));
    item(menus.grid, "N24", QStringLiteral("&Редактировать"));
    item(menus.grid, "N23", QStringLiteral("&Удалить"));
    item(menus.grid, "N25", QStringLiteral("&Справка по абонету"));
    return menus;
}
