#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Ends the event loop once the window it watches has painted for the first time: the end of a
// start, as the start benchmark measures it. Header-only, so that its bare Qt window, which
// links nothing of the program, ends the same way.
class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QCoreApplication::exit(0); // once this paint is done
        return false;
    }
};
