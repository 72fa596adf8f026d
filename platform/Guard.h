#pragma once

#include "MessageBox.h"
#include "Text.h"

#include <exception>
#include <utility>

class QWidget;

// Runs one event handler. A failure abandons the handler where it happened and is reported
// in a message box; the program goes on. Every handler runs through here; the few places that
// catch a failure themselves do so to report it differently (once, or not at all).
template <class F> void guarded(QWidget* parent, F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        MessageBox::error(parent, fromCp(e.what()));
    }
}

// Wraps a handler method for connect(): guard(this, &Window::Image1Click).
template <class W, class... Args> auto guard(W* w, void (W::*handler)(Args...)) {
    return [w, handler](Args... args) { guarded(w, [&] { (w->*handler)(args...); }); };
}
