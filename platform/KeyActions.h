#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// Keys that run commands while a widget has the focus (Delete in a list, say). They come
// before the widget's own handling of those keys; any other key is left to the widget.
class KeyActions : public QObject {
    Q_OBJECT
public:
    struct Binding {
        int key; // Qt::Key, pressed without modifiers (the keypad's Enter counts as itself)
        std::function<void()> run;
    };

    // Installs the bindings on `widget`, which owns them.
    static void install(QWidget* widget, std::vector<Binding> bindings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyActions(QWidget* widget, std::vector<Binding> bindings);
    std::vector<Binding> bindings_;
};
