#include "MaskEdit.h"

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
