#pragma once

#include <QGuiApplication>

// The wait cursor over the program's windows while a long step (a list of thousands on paper, a
// large spreadsheet) runs on the interface's thread; the usual one again however the step ends.
// Keep message boxes and dialogs out of its scope: they would show the wait cursor too.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
