#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <source_location>
#include <type_traits>

// A menu item's caption as it shows: its text without the mark of the underlined letter.
inline QString shownCaption(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

// Whether `object` belongs to `window` itself and not to a dialog or other window it owns; the
// window's menus are its own.
inline bool ownControl(const QObject* window, const QObject* object) {
    for (const QObject* p = object->parent(); p && p != window; p = p->parent()) {
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    }
    return true;
}

// The control of type T named `name` in `window`, found by its object name as a user finds it
// by what it shows, whatever widget of the window holds it; the controls of the dialogs the
// window owns are not its own. None, or more than one, fails the test where it was asked for;
// a parentless stand-in is returned then, so that the test runs to its end instead of crashing
// the binary and hiding the tests after it.
template <class T>
T* child(const QObject* window, const QString& name,
         std::source_location where = std::source_location::current()) {
    QList<T*> found = window->findChildren<T*>(name);
    found.removeIf([window](const T* c) { return !ownControl(window, c); });
    if (found.size() == 1)
        return found.first();
    const QString problem =
        QStringLiteral("%1 has %2 %3 named %4")
            .arg(QString::fromLatin1(window->metaObject()->className()),
                 found.isEmpty() ? QStringLiteral("no") : QString::number(found.size()),
                 QString::fromLatin1(T::staticMetaObject.className()), name);
    QTest::qFail(qPrintable(problem), where.file_name(), int(where.line()));
    if constexpr (std::is_default_constructible_v<T>) {
        static T* const standIn = new T;
        return standIn;
    } else {
        return nullptr;
    }
}
