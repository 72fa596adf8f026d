#include "MaskEdit.h"

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99999999999;_"));
    setMaxLength(kPositions);
}

QString MaskEdit::maskText() const {
    QString shown = displayText().left(kPositions);
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown.leftJustified(kPositions, QLatin1Char(' '));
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
    setCursorPosition(0);
}
