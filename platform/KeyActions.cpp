#include "KeyActions.h"

#include <QKeyEvent>
#include <QWidget>

KeyActions::KeyActions(QWidget* widget, std::vector<Binding> bindings)
    : QObject(widget), bindings_(std::move(bindings)) {}

void KeyActions::install(QWidget* widget, std::vector<Binding> bindings) {
    widget->installEventFilter(new KeyActions(widget, std::move(bindings)));
}

bool KeyActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    for (const Binding& b : bindings_) {
        if (b.key == key->key()) {
            b.run();
            return true;
        }
    }
    return false;
}
