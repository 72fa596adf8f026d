#include "KeyboardKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <utility>

// The shortcut map's door for a key that did not come from the window system, as Qt's own test
// library uses it: it offers the key to the shortcuts and returns true when one took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace KeyboardKeys {
namespace {

// The keys of the Latin (QWERTY) layout and the Cyrillic letters on them in the Russian one.
constexpr std::pair<int, char16_t> kSameKey[] = {
    {Qt::Key_Q, u'Й'},         {Qt::Key_W, u'Ц'},           {Qt::Key_E, u'У'},
    {Qt::Key_R, u'К'},         {Qt::Key_T, u'Е'},           {Qt::Key_Y, u'Н'},
    {Qt::Key_U, u'Г'},         {Qt::Key_I, u'Ш'},           {Qt::Key_O, u'Щ'},
    {Qt::Key_P, u'З'},         {Qt::Key_BracketLeft, u'Х'}, {Qt::Key_BracketRight, u'Ъ'},
    {Qt::Key_A, u'Ф'},         {Qt::Key_S, u'Ы'},           {Qt::Key_D, u'В'},
    {Qt::Key_F, u'А'},         {Qt::Key_G, u'П'},           {Qt::Key_H, u'Р'},
    {Qt::Key_J, u'О'},         {Qt::Key_K, u'Л'},           {Qt::Key_L, u'Д'},
    {Qt::Key_Semicolon, u'Ж'}, {Qt::Key_Apostrophe, u'Э'},  {Qt::Key_Z, u'Я'},
    {Qt::Key_X, u'Ч'},         {Qt::Key_C, u'С'},           {Qt::Key_V, u'М'},
    {Qt::Key_B, u'И'},         {Qt::Key_N, u'Т'},           {Qt::Key_M, u'Ь'},
    {Qt::Key_Comma, u'Б'},     {Qt::Key_Period, u'Ю'},      {Qt::Key_QuoteLeft, u'Ё'},
};

char16_t cyrillicOn(int latinKey) {
    for (const auto& [latin, cyrillic] : kSameKey)
        if (latin == latinKey)
            return cyrillic;
    return 0;
}

int latinOn(int cyrillicKey) {
    for (const auto& [latin, cyrillic] : kSameKey)
        if (cyrillic == cyrillicKey)
            return latin;
    return 0;
}

bool opensContextMenu(const QKeyEvent* key) {
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Sends the context menu event a mouse's right button would, at the focused control's current
// item or its middle. An event the control leaves goes on to its parents.
void openContextMenu(QWidget* focus) {
    QWidget* target = focus;
    QPoint at = focus->rect().center();
    if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
        target = view->viewport();
        const QRect item = view->visualRect(view->currentIndex());
        at = item.isValid() ? item.center() : target->rect().center();
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &menu);
}

class Keys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (opensContextMenu(key)) {
            openContextMenu(widget);
            return true;
        }
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        // A Latin key with Alt, or alone in an open menu: the Cyrillic letter on it.
        if (mods == Qt::AltModifier || (mods == Qt::NoModifier && qobject_cast<QMenu*>(widget))) {
            const char16_t cyrillic = cyrillicOn(key->key());
            if (cyrillic)
                return resend(widget, key, cyrillic, QString(QChar(cyrillic)).toLower());
        }
        // A Cyrillic key with Ctrl, or Ctrl and Shift: the Latin shortcut on it.
        if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (const int latin = latinOn(QChar(char16_t(key->key())).toUpper().unicode()))
                return resend(widget, key, latin, QString());
        }
        return false;
    }

private:
    bool resend(QWidget* widget, const QKeyEvent* key, int asKey, const QString& text) {
        if (resending_)
            return false;
        resending_ = true;
        // The shortcuts see a key before the widget does, as with a key pressed.
        if (!qt_sendShortcutOverrideEvent(widget, key->timestamp(), asKey, key->modifiers(), text,
                                          key->isAutoRepeat(), 1)) {
            QKeyEvent again(QEvent::KeyPress, asKey, key->modifiers(), text, key->isAutoRepeat());
            QCoreApplication::sendEvent(widget, &again);
        }
        resending_ = false;
        return true;
    }

    bool resending_ = false;
};

} // namespace

void install(QObject* application) { application->installEventFilter(new Keys(application)); }

} // namespace KeyboardKeys
