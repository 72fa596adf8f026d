#pragma once

#include <QLineEdit>

// An edit box for a number of up to eleven digits, any of which may be left blank. Unfilled
// positions show "_" and read as blanks, so an untouched box reads as eleven blanks.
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

private:
    QString shown() const;
    QString stored_;
};
