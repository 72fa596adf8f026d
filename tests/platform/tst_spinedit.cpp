// The amount boxes: text kept as typed, its value, and the up and down steps at the limits of
// a 32-bit amount.
#include "SpinEdit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

#include <cstdint>

class SpinEditTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SpinEdit> box;

    // Empties the box and types the keys, as an operator does.
    void type(const QString& keys) {
        box->setFocus();
        box->setText(QString());
        QTest::keyClicks(box.get(), keys);
    }

private slots:
    void init() {
        box = std::make_unique<SpinEdit>();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
    }
    void cleanup() { box.reset(); }

    void startsAtZero();
    void typing_data();
    void typing();
    void value_data();
    void value();
    void steps_data();
    void steps();
    void aStepSelectsTheTextForTheNextKeys();
    void aBlankOverTheSelectedAmountKeepsIt();
    void validate_data();
    void validate();
};

void SpinEditTest::startsAtZero() {
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(box->value(), 0);
}

void SpinEditTest::typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "250"
                            << "250" << 250;
    QTest::newRow("a minus sign") << "-40"
                                  << "-40" << -40;
    QTest::newRow("leading zeros") << "007"
                                   << "007" << 7;
    // Signs and the decimal comma stay in the text; the text is then no integer.
    QTest::newRow("a comma") << "12,50"
                             << "12,50" << 0;
    QTest::newRow("signs anywhere") << "1-+2"
                                    << "1-+2" << 0;
    QTest::newRow("letters, blanks and points are refused") << "1a 2.3e"
                                                            << "123" << 123;
    QTest::newRow("eleven digits") << "12345678901"
                                   << "12345678901" << 0;
    QTest::newRow("the largest amount") << "2147483647"
                                        << "2147483647" << INT32_MAX;
    QTest::newRow("one past it") << "2147483648"
                                 << "2147483648" << 0;
    QTest::newRow("the smallest") << "-2147483648"
                                  << "-2147483648" << INT32_MIN;
    QTest::newRow("nothing") << ""
                             << "" << 0;
}

void SpinEditTest::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, value);
    type(keys);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->value(), value);
}

void SpinEditTest::value_data() {
    // Texts set by the program, not typed: the value follows the integer rules of the amounts.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plus sign") << "+15" << 15;
    QTest::newRow("leading blanks") << "  12" << 12;
    QTest::newRow("a trailing blank") << "12 " << 0;
    QTest::newRow("hexadecimal") << "$FF" << 255;
    QTest::newRow("a word") << "abc" << 0;
    QTest::newRow("two signs") << "--1" << 0;
}

void SpinEditTest::value() {
    QFETCH(QString, text);
    QFETCH(int, value);
    box->setText(text);
    QCOMPARE(box->text(), text); // kept as it is
    QCOMPARE(box->value(), value);
}

void SpinEditTest::steps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("after");
    QTest::newRow("up") << "41" << 1 << "42";
    QTest::newRow("down through zero") << "1" << -2 << "-1";
    QTest::newRow("the text is rewritten") << "007" << 1 << "8";
    QTest::newRow("no integer counts as 0") << "12,50" << 1 << "1";
    QTest::newRow("empty counts as 0") << "" << -1 << "-1";
    QTest::newRow("up to the largest") << "2147483646" << 1 << "2147483647";
    QTest::newRow("past the largest: no step") << "2147483647" << 1 << "2147483647";
    QTest::newRow("ten past it: no step at all") << "2147483640" << 10 << "2147483640";
    QTest::newRow("down to the smallest") << "-2147483647" << -1 << "-2147483648";
    QTest::newRow("past the smallest: no step") << "-2147483648" << -1 << "-2147483648";
}

void SpinEditTest::steps() {
    QFETCH(QString, text);
    QFETCH(int, steps);
    QFETCH(QString, after);
    box->setText(text);
    box->stepBy(steps);
    QCOMPARE(box->text(), after);
    // The arrow keys step by one, the page keys by ten, and stay enabled at the limits.
    box->setText(text);
    box->setFocus();
    const Qt::Key key = steps == 1    ? Qt::Key_Up
                        : steps == -1 ? Qt::Key_Down
                        : steps == 10 ? Qt::Key_PageUp
                                      : Qt::Key_unknown;
    if (key == Qt::Key_unknown)
        return;
    QTest::keyClick(box.get(), key);
    QCOMPARE(box->text(), after);
}

void SpinEditTest::aStepSelectsTheTextForTheNextKeys() {
    type(QStringLiteral("5"));
    QTest::keyClick(box.get(), Qt::Key_Up);
    QCOMPARE(box->text(), QStringLiteral("6"));
    QTest::keyClicks(box.get(), QStringLiteral("90"));
    QCOMPARE(box->text(), QStringLiteral("90"));
}

// A stray space bar press over the amount offered (selected) keeps it.
void SpinEditTest::aBlankOverTheSelectedAmountKeepsIt() {
    box->setText(QStringLiteral("500"));
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box.get(), Qt::Key_Space);
    QCOMPARE(box->text(), QStringLiteral("500"));
    QTest::keyClicks(box.get(), QStringLiteral("7 5"));
    QCOMPARE(box->text(), QStringLiteral("75"));
}

void SpinEditTest::validate_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("acceptable"); // otherwise invalid: nothing in between
    QTest::addColumn<QString>("kept");    // what the box keeps of an acceptable input
    QTest::addColumn<int>("caret");       // where the caret at the input's end goes
    QTest::newRow("digits") << "0123456789" << true << "0123456789" << 10;
    QTest::newRow("signs and comma") << "-+," << true << "-+," << 3;
    QTest::newRow("empty") << "" << true << "" << 0;
    QTest::newRow("a letter") << "12a" << false << "" << 0;
    QTest::newRow("a point") << "1.5" << false << "" << 0;
    QTest::newRow("a dollar") << "$FF" << false << "" << 0;
    QTest::newRow("digits of another script") << QStringLiteral("١٢") << false << "" << 0;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << false << "" << 0;
    // Blanks go, as in a number pasted from a spreadsheet or grouped by thousands.
    QTest::newRow("a blank") << " 12" << true << "12" << 2;
    QTest::newRow("thousands") << QStringLiteral("1 000\u00A0000") << true << "1000000" << 7;
    QTest::newRow("a cell's line end") << "100\r\n" << true << "100" << 3;
    QTest::newRow("a tab and a letter") << "\t1x" << false << "" << 0;
    QTest::newRow("a blank alone") << " " << false << "" << 0; // typed over a selected amount
}

void SpinEditTest::validate() {
    QFETCH(QString, input);
    QFETCH(bool, acceptable);
    QFETCH(QString, kept);
    QFETCH(int, caret);
    QString text = input;
    int pos = static_cast<int>(input.size());
    QCOMPARE(box->validate(text, pos), acceptable ? QValidator::Acceptable : QValidator::Invalid);
    if (acceptable) {
        QCOMPARE(text, kept);
        QCOMPARE(pos, caret);
    }
    // Pasted, the box keeps what the check keeps, or nothing new.
    box->setText(QString());
    QGuiApplication::clipboard()->setText(input);
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), acceptable ? kept : QString());
}

QTEST_MAIN(SpinEditTest)
#include "tst_spinedit.moc"
