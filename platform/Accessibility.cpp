#include "Accessibility.h"

#include "ControlBar.h"
#include "FreeArea.h"
#include "Panel.h"
#include "ToolBar.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace {

// A text box read whole. Qt's own interface reports every character as an attribute run of no
// length, and Orca, which builds the line it speaks from the runs, dropped the last character:
// here the whole text is one run. An input mask's blank positions read as spaces, as the text
// the operator means, not as the mask's placeholder.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(QString)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        if (t == QAccessible::Value)
            str = shown();
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = edit()->placeholderText();
        return str;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value)
            return QAccessibleWidget::setText(t, text);
        QString typed = text;
        int pos = 0;
        if (edit()->validator() &&
            edit()->validator()->validate(typed, pos) != QValidator::Acceptable)
            return;
        edit()->setText(typed);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = edit()->isReadOnly();
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset)
            return {};
        return shown().mid(startOffset, endOffset - startOffset);
    }
    // An offset of -2 is the caret's, as AT-SPI asks.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), type, startOffset,
                                                          endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), type, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), type, startOffset,
                                                      endOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    // Measured from the caret, which the line edit places itself, scrolled as it is shown; the
    // caret stands in the middle of the rectangle the line edit gives for it.
    QRect characterRect(int offset) const override {
        const QString all = shown();
        if (offset < 0 || offset >= all.size())
            return {};
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(edit()->font());
        const int caretAt = edit()->cursorPosition();
        const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset)) -
                      metrics.horizontalAdvance(all.left(caretAt));
        const QRect r(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    // The character under the point, which may be the one before the nearest caret position.
    int offsetAtPoint(const QPoint& point) const override {
        const int at = edit()->cursorPositionAt(edit()->mapFromGlobal(point));
        if (at > 0 && characterRect(at - 1).contains(point))
            return at - 1;
        return at;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    // One run over the whole text, in the box's font.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        const QFontInfo font(edit()->font());
        return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4")
            .arg(font.family())
            .arg(font.pointSize())
            .arg(font.weight())
            .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // What the box shows, a mask's blanks as spaces.
    QString shown() const {
        QString text = edit()->displayText();
        const QString mask = edit()->inputMask();
        const qsizetype blankAt = mask.lastIndexOf(QLatin1Char(';'));
        if (blankAt >= 0 && blankAt + 1 < mask.size() && mask.at(blankAt + 1) != QLatin1Char(' '))
            text.replace(mask.at(blankAt + 1), QLatin1Char(' '));
        return text;
    }
};

// A combo box read by its name whatever it shows. Qt's own interface on Linux gives the shown
// text as the name as well as the value, so a box with a name of its own lost it; this one keeps
// the rest as Qt has it: the list and the line edit as children, the menu and press actions.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        if (t == QAccessible::Name && box()->accessibleName().isEmpty())
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return box()->isEditable() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// What a window says to a screen reader without moving the focus. Qt 6.4 has no announcement
// event and sends a changed name or description without its text, so the message comes as a
// notification that shows, which readers speak at once (Orca keeps it among its messages too).
// It stands in no window's tree of controls.
class Announcement : public QObject {
public:
    using QObject::QObject;
    QString text;
};

class AnnouncementAccessible : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Announcement* a) : QAccessibleObject(a) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<Announcement*>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

// A list or grid that takes the focus is announced without its current item, so the operator
// does not hear where in it they are: the item is told once the toolkit has told the view.
class CurrentItemOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            if (auto* view = qobject_cast<QAbstractItemView*>(watched))
                QMetaObject::invokeMethod(
                    view, [view] { Accessibility::focusCurrentItem(view); }, Qt::QueuedConnection);
        }
        return false;
    }
};

QAccessibleInterface* roleOf(const QString&, QObject* object) {
    if (auto* announcement = dynamic_cast<Announcement*>(object))
        return new AnnouncementAccessible(announcement);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (qobject_cast<Panel*>(widget) || qobject_cast<FreeArea*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    if (qobject_cast<ToolBar*>(widget) || qobject_cast<ControlBar*>(widget))
        return new QAccessibleWidget(widget, QAccessible::ToolBar);
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return new ComboBoxAccessible(box);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return new LineEditAccessible(edit);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(roleOf);
    qApp->installEventFilter(new CurrentItemOnFocus(qApp));
}

void focusCurrentItem(QAbstractItemView* view) {
    if (!view || !view->hasFocus() || !view->currentIndex().isValid() || !QAccessible::isActive())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell =
        cells ? cells->cellAt(view->currentIndex().row(), view->currentIndex().column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void announce(QWidget* source, const QString& text) {
    auto* announcement = dynamic_cast<Announcement*>(source->findChild<QObject*>(
        QString::fromLatin1(kAnnouncementName), Qt::FindDirectChildrenOnly));
    if (!announcement) {
        announcement = new Announcement(source);
        announcement->setObjectName(QString::fromLatin1(kAnnouncementName));
    }
    announcement->text = text;
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace Accessibility
