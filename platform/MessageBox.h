#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The program's message boxes: plain messages and error reports, captioned with the
// program's title. Tests can collect the texts instead of showing boxes.
class MessageBox {
public:
    // A plain message with an OK button.
    static void information(QWidget* parent, const QString& text);
    // The report of a failure: its text, an error icon and an OK button.
    static void error(QWidget* parent, const QString& text);

    // A question with two answers; true for the first. The second is the one Escape gives.
    static bool question(QWidget* parent, const QString& text, const QString& first,
                         const QString& second);

    // While a sink is set, no box is shown and every text is appended to the sink; a question is
    // answered as answerNextQuestion said, or with its second answer.
    static void setSink(QStringList* sink);
    static void answerNextQuestion(bool first);

    static QString title();
};
