// The phone box: eleven positions for digits, any of them blank; what typing does to it, what it
// reads back, and a stored phone it cannot show.
#include "MaskEdit.h"

#include <QtTest>

namespace {

const QString kBlank(MaskEdit::kPositions, QChar(u' '));

// The box, with where its caret is drawn for a test to click there.
struct Box : MaskEdit {
    // The point of the box where position `at` is drawn.
    QPoint pointOf(int at) {
        const int was = cursorPosition();
        setCursorPosition(at);
        const QPoint p = cursorRect().center();
        setCursorPosition(was);
        return p;
    }
};

} // namespace

class MaskEditTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Box> box;

    // Keys typed from position `at`, as an operator types them.
    void type(int at, const QString& keys) {
        box->setFocus();
        box->setCursorPosition(at);
        QTest::keyClicks(box.get(), keys);
    }

private slots:
    void init() {
        box = std::make_unique<Box>();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        box->activateWindow();
    }
    void cleanup() { box.reset(); }

    void anUntouchedBoxReadsAsElevenBlanks();
    void typing_data();
    void typing();
    void eraseKeysLeaveBlanks();
    void storedText_data();
    void storedText();
    void aTextItCannotShowIsKeptUntilEdited();
    void aClickPastTheDigitsTypesFromTheFirstEmptyPosition_data();
    void aClickPastTheDigitsTypesFromTheFirstEmptyPosition();
    void theKeyboardBringsTheCaretToTheFirstPosition_data();
    void theKeyboardBringsTheCaretToTheFirstPosition();
};

void MaskEditTest::anUntouchedBoxReadsAsElevenBlanks() {
    QCOMPARE(box->maskText(), kBlank);
    QCOMPARE(box->displayText(), QString(MaskEdit::kPositions, QChar(u'_')));
}

void MaskEditTest::typing_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // what the box displays
    QTest::addColumn<QString>("read");  // maskText()
    QTest::newRow("a whole number") << 0 << "89161234567"
                                    << "89161234567"
                                    << "89161234567";
    QTest::newRow("a few digits") << 0 << "8916"
                                  << "8916_______"
                                  << "8916       ";
    QTest::newRow("a twelfth digit is dropped") << 0 << "891612345678"
                                                << "89161234567"
                                                << "89161234567";
    QTest::newRow("from the middle") << 4 << "123"
                                     << "____123____"
                                     << "    123    ";
    QTest::newRow("a typed blank leaves no gap") << 0 << "89 16"
                                                 << "8916_______"
                                                 << "8916       ";
    QTest::newRow("letters and signs are refused") << 0 << "8a-9(1)6 +"
                                                   << "8916_______"
                                                   << "8916       ";
}

void MaskEditTest::typing() {
    QFETCH(int, at);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    type(at, keys);
    QCOMPARE(box->displayText(), shown);
    QCOMPARE(box->maskText(), read);
    QCOMPARE(box->maskText().size(), MaskEdit::kPositions);
}

void MaskEditTest::eraseKeysLeaveBlanks() {
    type(0, QStringLiteral("89161234567"));
    box->setCursorPosition(5);
    QTest::keyClick(box.get(), Qt::Key_Backspace); // the fifth digit
    QCOMPARE(box->maskText(), QStringLiteral("8916 234567"));
    QCOMPARE(box->cursorPosition(), 4);
    box->setCursorPosition(5);
    QTest::keyClick(box.get(), Qt::Key_Delete); // the sixth
    QCOMPARE(box->maskText(), QStringLiteral("8916  34567"));
    QCOMPARE(box->displayText(), QStringLiteral("8916__34567"));
    // Typing into a blank fills it again; the other positions stay where they are.
    QTest::keyClicks(box.get(), QStringLiteral("0"));
    QCOMPARE(box->maskText(), QStringLiteral("8916 034567"));
}

void MaskEditTest::storedText_data() {
    QTest::addColumn<QString>("text");  // given to setMaskText
    QTest::addColumn<QString>("shown"); // what the box displays
    QTest::addColumn<QString>("read");  // maskText() before any edit
    QTest::newRow("eleven digits") << "89161234567"
                                   << "89161234567"
                                   << "89161234567";
    QTest::newRow("blanks at their places") << "8 916  1234"
                                            << "8_916__1234"
                                            << "8 916  1234";
    QTest::newRow("eleven blanks") << kBlank << "___________" << kBlank;
    // Texts the box shows differently read back as they were given.
    QTest::newRow("short: shown on the right") << "8916"
                                               << "_______8916"
                                               << "8916";
    QTest::newRow("dashes") << "8-916-12"
                            << "___8_916_12"
                            << "8-916-12";
    QTest::newRow("too long: cut to eleven") << "8916123456789"
                                             << "89161234567"
                                             << "89161234567";
    QTest::newRow("digits of another script")
        << QStringLiteral("8٩١٦1234567") << "8___1234567" << QStringLiteral("8٩١٦1234567");
    // Nothing to keep: reads as an untouched box.
    QTest::newRow("empty") << ""
                           << "___________" << kBlank;
}

void MaskEditTest::storedText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    type(0, QStringLiteral("12345")); // what was there before does not matter
    box->setMaskText(text);
    QCOMPARE(box->displayText(), shown);
    QCOMPARE(box->maskText(), read);
    QVERIFY(!box->isModified());
}

void MaskEditTest::aTextItCannotShowIsKeptUntilEdited() {
    box->setMaskText(QStringLiteral("8-916-12"));
    // Moving about and refused keys are no edit.
    type(2, QStringLiteral("x-"));
    QTest::keyClick(box.get(), Qt::Key_End);
    QCOMPARE(box->maskText(), QStringLiteral("8-916-12"));
    // A digit is: from then on the box reads what it shows.
    type(0, QStringLiteral("7"));
    QCOMPARE(box->displayText(), QStringLiteral("7__8_916_12"));
    QCOMPARE(box->maskText(), QStringLiteral("7  8 916 12"));
    // A new text given to the box is kept again.
    box->setMaskText(QStringLiteral("12"));
    QCOMPARE(box->maskText(), QStringLiteral("12"));
}

// Wherever the operator clicks into the box, past the digits there are, the digits typed next
// fill it from its first empty position; a click on a digit stays there, to change that digit.
void MaskEditTest::aClickPastTheDigitsTypesFromTheFirstEmptyPosition_data() {
    QTest::addColumn<QString>("before"); // set as stored
    QTest::addColumn<int>("clickedAt");  // the position clicked, 0 to 11
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("read");
    QTest::newRow("the middle of an empty box") << "" << 6 << "89161234567"
                                                << "89161234567";
    QTest::newRow("the end of an empty box") << "" << 11 << "8916"
                                             << "8916       ";
    QTest::newRow("past three digits") << "891" << 9 << "61234567"
                                       << "89161234567";
    QTest::newRow("on a digit, to change it") << "89161234567" << 3 << "0"
                                              << "89101234567";
    QTest::newRow("on the second of three digits") << "891" << 1 << "7"
                                                   << "871        ";
}

void MaskEditTest::aClickPastTheDigitsTypesFromTheFirstEmptyPosition() {
    QFETCH(QString, before);
    QFETCH(int, clickedAt);
    QFETCH(QString, keys);
    QFETCH(QString, read);
    // The digits from the left, as the operator typed them before.
    box->setFocus();
    box->setCursorPosition(0);
    QTest::keyClicks(box.get(), before);
    const QPoint at = box->pointOf(clickedAt);
    box->clearFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(box.get(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::keyClicks(box.get(), keys);
    QCOMPARE(box->maskText(), read);
}

// Tab, Shift+Tab or a label's letter put the caret on the first position, as a box with a mask
// does; only once the focus has been told, since a screen reader that hears of the caret first
// says nothing of the box.
void MaskEditTest::theKeyboardBringsTheCaretToTheFirstPosition_data() {
    QTest::addColumn<int>("reason");
    QTest::newRow("Tab") << int(Qt::TabFocusReason);
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason);
    QTest::newRow("a label's letter") << int(Qt::ShortcutFocusReason);
}

void MaskEditTest::theKeyboardBringsTheCaretToTheFirstPosition() {
    QFETCH(int, reason);
    type(0, QStringLiteral("89161234567"));
    QCOMPARE(box->cursorPosition(), 11);
    box->clearFocus();
    box->setFocus(Qt::FocusReason(reason));
    QVERIFY(box->hasFocus());
    QCOMPARE(box->cursorPosition(), 11);
    QTRY_COMPARE(box->cursorPosition(), 0);
    QCOMPARE(box->maskText(), QStringLiteral("89161234567"));
}

QTEST_MAIN(MaskEditTest)
#include "tst_maskedit.moc"
