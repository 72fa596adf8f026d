#pragma once

class QMenu;
class QWidget;

// The main window's shortcut menus; each item is named after the command it runs.
struct PopupMenus {
    QMenu* window = nullptr; // over the window's free area
    QMenu* grid = nullptr;   // over the grid
};

// Builds both menus as children of `owner`.
PopupMenus buildPopupMenus(QWidget* owner);
