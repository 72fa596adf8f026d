#pragma once

#include <QLineEdit>

// An edit box for a number of up to eleven digits, any of which may be left blank. Unfilled
// positions show "_" and read as blanks, so an untouched box reads as eleven blanks. A click
// past the digits typed so far puts the caret on the first empty position, so that the digits
// typed next fill the box from there; a click on a digit puts it there, to change that digit.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kPositions = 11;

    explicit MaskEdit(QWidget* parent = nullptr);

    // The text with blank positions as spaces: eleven characters. A text set with
    // setMaskText that the box cannot show as it is (other characters than digits and blanks,
    // or fewer than eleven) reads back unchanged until the operator edits the box.
    QString maskText() const;
    // Puts each digit of the text at its position and leaves the other positions blank; a
    // shorter text is aligned to the right.
    void setMaskText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString shown() const;
    // The caret to the first empty position, when it stands past it.
    void toFirstEmpty();
    QString stored_;
};
