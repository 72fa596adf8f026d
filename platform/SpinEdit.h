#pragma once

#include <QAbstractSpinBox>

#include <cstdint>

// An integer box with up and down buttons, without bounds. Its text is what the operator typed
// (digits, signs; it may be empty; blanks and line breaks typed or pasted are left out); the
// buttons step the value by one.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // What a screen reader reads as the box's value.
    Q_PROPERTY(int value READ value WRITE setValue)
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // The text's value, or 0 when it is not an integer.
    std::int32_t value() const;
    void setValue(std::int32_t value);

    // Whether the operator changed the text, by typing or with the buttons, since it was set.
    bool isModified() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    bool settingText_ = false; // setText at work: its text is not the operator's
};
