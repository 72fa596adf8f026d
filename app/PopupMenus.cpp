#include "PopupMenus.h"

#include <QMenu>

namespace {

QMenu* menu(QMenu* parent, const char* name, const QString& title, QWidget* owner) {
    QMenu* m = parent ? parent->addMenu(title) : new QMenu(owner);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

QAction* item(QMenu* m, const char* name, const QString& text) {
    QAction* a = m->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

PopupMenus buildPopupMenus(QWidget* owner) {
    // A menu made in code rather than in the form: the form would make it a child of the
    // window's central widget.
    PopupMenus m;
    m.window = menu(nullptr, "PopupMenu1", {}, owner);
    QMenu* n13 = menu(m.window, "N13", QStringLiteral("&Файл"), owner);
    m.N14 = item(n13, "N14", QStringLiteral("&Загрузить"));
    m.N15 = item(n13, "N15", QStringLiteral("&Выгрузить"));
    QMenu* n16 = menu(m.window, "N16", QStringLiteral("&Редактирование"), owner);
    m.N17 = item(n16, "N17", QStringLiteral("&Добавить абонента"));
    m.N18 = item(n16, "N18", QStringLiteral("&Редактировать абонента"));
    m.N19 = item(n16, "N19", QStringLiteral("&Удалить Абонента"));
    m.N20 = item(m.window, "N20", QStringLiteral("Абоненты &должники"));
    m.N21 = item(m.window, "N21", QStringLiteral("&Справка по абоненту"));

    m.grid = menu(nullptr, "PopupMenu2", {}, owner);
    m.N22 = item(m.grid, "N22", QStringLiteral("&Добавить"));
    m.N24 = item(m.grid, "N24", QStringLiteral("&Редактировать"));
    m.N23 = item(m.grid, "N23", QStringLiteral("&Удалить"));
    m.N25 = item(m.grid, "N25", QStringLiteral("&Справка по абонету"));
    return m;
}
