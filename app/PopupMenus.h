#pragma once

class QAction;
class QMenu;
class QWidget;

// The main window's shortcut menus and their items, each named after the command it runs.
struct PopupMenus {
    QMenu* window = nullptr; // over the window's free area
    QAction* N14 = nullptr;  // Файл / Загрузить
    QAction* N15 = nullptr;  // Файл / Выгрузить
    QAction* N17 = nullptr;  // Редактирование / Добавить абонента
    QAction* N18 = nullptr; // Редактирование / Редактировать абонента
    QAction* N19 = nullptr; // Редактирование / Удалить Абонента
    QAction* N20 = nullptr; // Абоненты должники
    QAction* N21 = nullptr; // Справка по абоненту

    QMenu* grid = nullptr;  // over the grid
    QAction* N22 = nullptr; // Добавить
    QAction* N24 = nullptr; // Редактировать
    QAction* N23 = nullptr; // Удалить
    QAction* N25 = nullptr; // Справка по абонету
};

// Builds both menus as children of `owner`.
PopupMenus buildPopupMenus(QWidget* owner);
