#pragma once

class QAction;
class QMenu;

// The commands of an operator's daily work, after the items the menus had, each group behind a
// separator, each item with a letter of its own in its menu.
struct DailyMenus {
    QAction* payment = nullptr; // Редактирование / Принять оплату…
    QAction* paymentInGrid = nullptr; // the grid's menu / Принять оплату…
    QAction* find = nullptr;     // Редактирование / Найти по имени…
    QAction* findNext = nullptr; // Редактирование / Найти следующего
    QAction* findPrevious = nullptr; // Редактирование / Найти предыдущего
};

// Adds the commands to the main menu's «Файл» and «Редактирование» and to the grid's menu.
DailyMenus addDailyMenus(QMenu* file, QMenu* edit, QMenu* grid);
