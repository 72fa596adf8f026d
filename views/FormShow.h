#pragma once

#include "Guard.h"

#include <QDialog>
#include <QWidget>

// Shows a window the classic way: its show handler runs first; a failure in it is reported and
// the window is shown all the same.
template <class W> void showForm(W* window) {
    if (!window->isVisible())
        guarded(window, [&] { window->FormShow(); });
    window->show();
    window->raise();
    window->activateWindow();
}

template <class W> int showModalForm(W* window) {
    guarded(window, [&] { window->FormShow(); });
    return window->exec();
}
