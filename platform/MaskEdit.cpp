#include "MaskEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99999999999;_"));
    setMaxLength(kPositions);
}

QString MaskEdit::shown() const {
    QString t = displayText().left(kPositions);
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t.leftJustified(kPositions, QLatin1Char(' '));
}

QString MaskEdit::maskText() const {
    if (!isModified() && !stored_.isEmpty())
        return stored_;
    return shown();
}

void MaskEdit::setMaskText(const QString& text) {
    const QString t = text.left(kPositions).rightJustified(kPositions, QLatin1Char(' '));
    setText(QString());
    // The mask's own setText packs the digits to the left; insert each at its position.
    for (int i = 0; i < kPositions; ++i) {
        if (t.at(i).isDigit() && t.at(i).unicode() < 128) {
            setCursorPosition(i);
            insert(QString(t.at(i)));
        }
    }
    setModified(false);
    setCursorPosition(0);
    // Only a text the box shows differently needs keeping.
    stored_ = shown() == text ? QString() : text.left(kPositions);
}

void MaskEdit::toFirstEmpty() {
    if (hasSelectedText())
        return;
    const int firstEmpty = static_cast<int>(displayText().indexOf(QLatin1Char('_')));
    if (firstEmpty >= 0 && cursorPosition() > firstEmpty)
        setCursorPosition(firstEmpty);
}

void MaskEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    toFirstEmpty();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    toFirstEmpty();
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        // The line edit puts the caret on the first position before a screen reader is told
        // that the box has the focus; Orca took the caret's move for the focus and said nothing.
        // The caret goes there once the focus has been told.
        QFocusEvent told(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&told);
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                setCursorPosition(0);
        });
        return;
    }
    QLineEdit::focusInEvent(event);
    // The line edit places the caret after the focus event has been handled for a click.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { toFirstEmpty(); });
}
