#include "SpinEdit.h"

#include "StrToInt.h"
#include "Text.h"

#include <QLineEdit>

#include <algorithm>

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAccelerated(true);
    setValue(0);
}

QString SpinEdit::text() const { return lineEdit()->text(); }

void SpinEdit::setText(const QString& text) {
    // What the program shows (a stored amount) is shown as it is.
    settingText_ = true;
    lineEdit()->setText(text);
    settingText_ = false;
}

std::int32_t SpinEdit::value() const { return tryStrToInt(toCp(text())).value_or(0); }

void SpinEdit::setValue(std::int32_t value) { setText(QString::number(value)); }

bool SpinEdit::isModified() const { return lineEdit()->isModified(); }

void SpinEdit::stepBy(int steps) {
    const std::int64_t next = static_cast<std::int64_t>(value()) + steps;
    if (next < INT32_MIN || next > INT32_MAX)
        return;
    setValue(static_cast<std::int32_t>(next));
    lineEdit()->setModified(true);
    lineEdit()->selectAll();
}

QValidator::State SpinEdit::validate(QString& input, int& pos) const {
    // Blanks and line breaks go: a number pasted from a spreadsheet's cell ("100" and its line
    // end) or grouped by thousands ("1 000") is the number.
    const auto blank = [](QChar c) { return c.isSpace(); };
    // A blank alone (typed over the selected amount, say) is refused, as a letter is.
    if (!settingText_ && !input.isEmpty() && std::all_of(input.begin(), input.end(), blank))
        return QValidator::Invalid;
    if (!settingText_ && std::any_of(input.begin(), input.end(), blank)) {
        QString kept;
        int keptBefore = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (input[i].isSpace())
                continue;
            kept.append(input[i]);
            if (i < pos)
                ++keptBefore;
        }
        input = kept;
        pos = keptBefore;
    }
    // Digits, signs and the decimal comma may be typed; whether the text is an integer is
    // decided when it is used.
    for (const QChar c : input) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('+') &&
            c != QLatin1Char(','))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}
