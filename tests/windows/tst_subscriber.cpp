// Adding, editing, exporting and deleting subscribers through the real windows.
#include "FaultyFileSystem.h"
#include "FileDialogs.h"
#include "MaskEdit.h"
#include "PictureImage.h"
#include "ReloadFailure.h"
#include "Rules.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "Text.h"
#include "UnitEdit.h"
#include "UnitPodwerd.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// Filled by position, so the order of the fields matters: paid comes before charged here, while
// makeRecord takes charged before paid. A subscriber who paid 500 and owes 120 is "500", "120" in
// an Entry and "120", "500" in makeRecord.
struct Entry {
    QString fio;
    // Fewer than eleven digits leave the rest of the mask blank; an empty string types nothing and
    // leaves the phone untouched.
    QString phoneDigits; // typed from the first position
    // Goes to SpinEdit2 and is stored in SummaVnes.
    QString paid;
    // Goes to SpinEdit3 and is stored in SummaMtr; the balance in the grid is paid minus charged.
    QString charged;
    // Need not be one of the list's two items: the box takes free text.
    QString activity;
};

// What the subscriber dialog's boxes show.
struct Shown {
    // shown() fills these by position, so a field added or moved here must be added or moved there
    // too. The phone is the mask's text with its blanks: an untouched one is eleven spaces, not an
    // empty string.
    QString title, fio, phone, paid, charged, activity;
};

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. The helpers stay outside the slots so that
// they are not run as tests. Most tests write a data file, show the main window, start a command
// by its action (N6 adds, N7 edits, N8 deletes), answer the window it opens, and then compare the
// file's bytes, the grid and the collected messages.
class SubscriberTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // Asked of the fixture on each call instead of being kept, so no test holds a dialog pointer
    // across f.restart().
    TEditi* dialog() { return f.w->Editi(); }
    QLineEdit* nameBox() { return child<QLineEdit>(dialog(), "Edit1"); }
    PictureImage* okButton() { return child<PictureImage>(dialog(), "Image1"); }
    // Image2 is the picture that confirms the delete; Image1 in the same window is the one that
    // cancels it.
    PictureImage* confirmDeleteButton() { return child<PictureImage>(f.w->Podwerd(), "Image2"); }

    // Fills the dialog as an operator would and presses OK.
    void fillAndConfirm(const Entry& e) {
        nameBox()->setText(e.fio);
        auto* phone = child<MaskEdit>(dialog(), "MaskEdit3");
        // The focus comes first and the caret is set after it, so the digits start at the mask's
        // first position wherever the caret was before.
        phone->setFocus();
        phone->setCursorPosition(0);
        QTest::keyClicks(phone, e.phoneDigits);
        child<SpinEdit>(dialog(), "SpinEdit2")->setText(e.paid);
        child<SpinEdit>(dialog(), "SpinEdit3")->setText(e.charged);
        // setEditText, not a choice by index, so that a text outside the list, such as "Отключен",
        // can be entered too.
        child<QComboBox>(dialog(), "ComboBox1")->setEditText(e.activity);
        QTest::mouseClick(okButton(), Qt::LeftButton);
    }

    // Works only on what the boxes hold at this moment, so tests that check the contents on
    // opening call it first in their answer, before they type or close.
    Shown shown() {
        return {dialog()->windowTitle(),
                nameBox()->text(),
                child<MaskEdit>(dialog(), "MaskEdit3")->maskText(),
                child<SpinEdit>(dialog(), "SpinEdit2")->text(),
                child<SpinEdit>(dialog(), "SpinEdit3")->text(),
                child<QComboBox>(dialog(), "ComboBox1")->currentText()};
    }

    // Runs a whole add. The answer has to exist before the command starts, because N6 shows the
    // dialog and the answer is carried out while it is open; when add() returns, the caller can
    // check the file and the grid.
    void add(const Entry& e) {
        ModalAnswer answer(dialog(), [&] { fillAndConfirm(e); });
        f.trigger("N6");
    }

    // Selects by a real click in the middle of the row's first cell. Rows are counted as the grid
    // counts them, with the heading as row 0, while the model's index starts at the first
    // subscriber: row 3 is model index 2 and also records[2] of the file.
    void selectRow(int row) {
        StringGrid* grid = f.w->Form1->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row - 1, 0)).center());
    }

private slots:
    // QtTest calls init and cleanup around each test function and also around each data row, so
    // rows do not see one another's files or messages.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }
    void deletesKeepCopiesTheOperatorCanPutBack();

    void dialogLayout();
    void addingWithoutDataFileCreatesOneRecord();
    void addingAppendsOnlyTheNewRecord();
    void fieldsAreStoredAsTyped();
    void typedTextIsStoredAsTyped_data();
    void typedTextIsStoredAsTyped();
    void pastedLineBreaksAreTheSpacesTheBoxesShow();
    void amountsLoadBackAsNumbers();
    void editingOverwritesOnlyThatRecord();
    void addModeAfterAnEditShowsEmptyFields();
    void closingWithoutOkWritesNothing();
    void anEmptyAmountIsShownAndKeptEmpty();
    void aBadRecordOpensWithItsTextsAndIsSavedOnceFixed();
    void aFailedEditIsWrittenByTheNextOk();
    void anEditCutShortIsUndoneAtTheNextStartAndSaidSo_data();
    void anEditCutShortIsUndoneAtTheNextStartAndSaidSo();
    void editWithoutDataFileWritesNothing();
    void aPhoneTheBoxCannotShowIsKept();
    void untouchedAmountsThatDoNotFitTheirBoxAreKept();
    void afterTheLastRowIsDeletedTheNewLastRowIsTheSelectedOne();
    void exportWritesTheLoadedRecords();
    void cancelledExportWritesNothing();
    void confirmedDeleteRemovesTheRow();
    void cancelledDeleteKeepsEverything();
    void deleteWithNothingSelectedShowsNoWindow();
    void deleteFromTheGridMenuReloadsFirst();
    void confirmationWindowLooksAsDesigned();
    void inputThatCannotBeStoredIsRefused_data();
    void inputThatCannotBeStoredIsRefused();
    void aFailedReloadAfterAnAddClosesTheDialog();
    void anAddToAListStoppedAtABadAmountSaysNothingUntrue();
    void exportOntoTheDataFileIsRefused();
    void aDeletePickedInAnOutOfDateGridReloadsInstead();
    void theGridMenusDeleteOfASubscriberThatMovedDeletesNobody();
};

void SubscriberTest::dialogLayout() {
    // The labels show their texts as designed, one letter of each underlined.
    auto shown = [this](const char* label) {
        return shownCaption(child<QLabel>(dialog(), label)->text());
    };
    // The captions are compared to the character, so the space that ends this one counts.
    QCOMPARE(shown("Label1"), QStringLiteral("Ф.И.О. абонента "));
    QCOMPARE(shown("Label3"), QStringLiteral("Сумма внесенная абонентом"));
    QCOMPARE(shown("Label4"), QStringLiteral("Сумма за (МТР)"));
    QCOMPARE(shown("Label5"), QStringLiteral("Активность абонента"));
    // Positions and sizes are fixed numbers of the design; moving a control in the dialog means
    // changing them here as well.
    QCOMPARE(child<MaskEdit>(dialog(), "MaskEdit3")->geometry(), QRect(25, 88, 122, 21));
    QCOMPARE(okButton()->geometry(), QRect(128, 208, 105, 25));
    auto* activity = child<QComboBox>(dialog(), "ComboBox1");
    QCOMPARE(activity->count(), 2);
    QCOMPARE(activity->itemText(0), QStringLiteral("Вкл"));
    QCOMPARE(activity->itemText(1), QStringLiteral("Выкл"));
    // Before the first showing the fields hold their initial contents.
    QCOMPARE(dialog()->fields().telefon, std::string(11, ' '));
    // The amount starts as the text "0" and not as an empty one; the two differ in the file, where
    // an empty amount keeps length zero.
    QCOMPARE(dialog()->fields().summaVnes, std::string("0"));
    // Every text fits its label.
    for (QLabel* label : dialog()->findChildren<QLabel*>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(shownCaption(label->text())) <=
                     label->width() + 2,
                 qPrintable(label->text()));
    // Tab order: name, amount paid, long-distance amount, activity, phone.
    QCOMPARE(nameBox()->nextInFocusChain(),
             static_cast<QWidget*>(child<SpinEdit>(dialog(), "SpinEdit2")));
}

void SubscriberTest::addingWithoutDataFileCreatesOneRecord() {
    // Showing the window loads the list, and with no data file that load reports one message,
    // checked before the add so that it is not mistaken for a message of the add.
    f.w->Form1->Show();
    QCOMPARE(f.messages.size(), 1); // the missing data file
    add({QStringLiteral("Иванов Иван"), QStringLiteral("89161234567"), QStringLiteral("500"),
         QStringLiteral("120"), QStringLiteral("Вкл")});
    // A hidden dialog means that OK was accepted: a refused or failed OK leaves it open.
    QVERIFY(!dialog()->isVisible());
    const std::string bytes = readFile("abonent");
    // One record is 76 bytes, so the add has created the file with this record and nothing else.
    QCOMPARE(bytes.size(), std::size_t(76));
    QCOMPARE(bytes, bytesOf(makeRecord(u"Иванов Иван", "89161234567", "120", "500", u"Вкл")));
    StringGrid* grid = f.w->Form1->grid();
    // RowCount includes the heading: one subscriber makes two rows.
    QCOMPARE(grid->RowCount(), 2);
    QCOMPARE(grid->Cells(0, 1), QStringLiteral("89161234567"));
    // Column 2 is the balance: 500 paid minus 120 charged is 380.
    QCOMPARE(grid->Cells(2, 1), QStringLiteral("380"));
}

void SubscriberTest::addingAppendsOnlyTheNewRecord() {
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    f.showMain();
    add({QStringLiteral("Петров"), QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("Выкл")});
    const std::string after = readFile("abonent");
    // Four records of 76 bytes make 304; the first 228 are the three old records, which must come
    // through the add byte for byte.
    QCOMPARE(after.size(), std::size_t(304));
    QCOMPARE(after.substr(0, 228), before);
    QCOMPARE(f.w->Form1->grid()->RowCount(), 5);
    // One digit was typed, and the mask's ten remaining blanks are kept as spaces, so the phone is
    // still eleven characters long. The new subscriber is row 4, after the three old ones.
    QCOMPARE(f.w->Form1->grid()->Cells(0, 4), QStringLiteral("8          "));
}

// Pins the layout of a record in the file. Each field is a length byte followed by its text, and
// the fields start at offsets 0, 31, 43, 54 and 65: name, phone, charged, paid, activity. The
// bytes behind a short text are not checked, only the length and the text itself.
void SubscriberTest::fieldsAreStoredAsTyped() {
    // An empty file, unlike a missing one, is simply a list without subscribers.
    writeFile("abonent", "");
    f.showMain();
    add({QString(30, QChar(u'Ж')), QString(), QStringLiteral("-15"), QString(),
         QStringLiteral("Отключен")});
    const std::string b = readFile("abonent");
    QCOMPARE(b.size(), std::size_t(76));
    // Thirty letters fill the name field exactly: the length byte is 0x1E, which is 30, and Ж is
    // the single byte 0xC6 in Windows-1251. Together they take the 31 bytes up to the phone.
    QCOMPARE(b.substr(0, 31), std::string("\x1E") + std::string(30, '\xC6'));
    QCOMPARE(b.substr(31, 12), std::string("\x0B") + std::string(11, ' ')); // untouched phone
    // The explicit length 1 is needed: without it the string would end at its zero byte and be
    // empty, and the comparison could not match one byte.
    QCOMPARE(b.substr(43, 1), std::string("\x00", 1));                      // emptied amount
    // Length 3 and then the text, minus sign included: amounts are stored as characters, not as
    // binary numbers.
    QCOMPARE(b.substr(54, 4), std::string("\x03-15"));
    QCOMPARE(b.substr(65, 9), std::string("\x08") + cp(u"Отключен"));
}

// Typed as an operator types: a click into the middle of the empty phone box, then its digits;
// an activity in another case than the list's items, or cut short, then Enter or Tab.
void SubscriberTest::typedTextIsStoredAsTyped_data() {
    // The rows differ in letter case, in completeness and in the key that leaves the box, since
    // each of these could make an editable list replace the typed text with one of its own items.
    QTest::addColumn<QString>("activity");
    QTest::addColumn<int>("leaveBy"); // the key pressed in the activity box before OK
    QTest::newRow("вкл, Enter") << QStringLiteral("вкл") << int(Qt::Key_Return);
    QTest::newRow("ВКЛ, Tab") << QStringLiteral("ВКЛ") << int(Qt::Key_Tab);
    // Key_Enter is the one on the numeric keypad, Key_Return the one on the main block, so both
    // are tried.
    QTest::newRow("выкл, Enter") << QStringLiteral("выкл") << int(Qt::Key_Enter);
    // "Вк" is the beginning of "Вкл" and must be stored as two letters, not completed to the item.
    QTest::newRow("Вк, Tab") << QStringLiteral("Вк") << int(Qt::Key_Tab);
    // The row where typed text and list item agree, to compare the others with.
    QTest::newRow("Вкл exactly, Enter") << QStringLiteral("Вкл") << int(Qt::Key_Return);
}

// Adds a second subscriber by mouse and keys, reads it back from the file, and then looks it up by
// phone. The lookup depends on the digits having been stored from the first position, although the
// click fell into the middle of the box.
void SubscriberTest::typedTextIsStoredAsTyped() {
    QFETCH(QString, activity);
    QFETCH(int, leaveBy);
    writeFile("abonent", fileOf(numberedRecords(1)));
    f.showMain();
    ModalAnswer answer(dialog(), [&] {
        nameBox()->setText(QStringLiteral("Кузнецов"));
        auto* phone = child<MaskEdit>(dialog(), "MaskEdit3");
        QTest::mouseClick(phone, Qt::LeftButton, {},
                          QPoint(phone->width() / 2, phone->height() / 2));
        // Lets whatever the click has queued be handled before the digits arrive, as it would be
        // between a person's click and first key.
        QCoreApplication::processEvents();
        QTest::keyClicks(phone, QStringLiteral("89161234567"));
        auto* box = child<QComboBox>(dialog(), "ComboBox1");
        box->setFocus();
        // The keys go to the widget that really has the focus, which for a combo box depends on
        // how it passes focus between itself and its edit line.
        QWidget* typing = QApplication::focusWidget();
        // Sent one by one with the character as the event's text, because QTest::keyClicks turns
        // its characters into Latin-1 and would lose the Cyrillic ones.
        for (const QChar c : activity)
            QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Leaving the box is the moment when an editable combo box may match its text against the
        // list, so the key comes before OK.
        QTest::keyClick(typing, Qt::Key(leaveBy));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N6");
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), std::size_t(2 * 76));
    // Points into the string's own bytes, 76 past the start for the second record, so the string
    // must stay alive and unchanged while the record is read.
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data() + 76);
    QCOMPARE(rec->Telefon.str(), std::string("89161234567"));
    // Both sides stay in the code page, so the comparison notices a change of case.
    QCOMPARE(QString::fromStdString(rec->Aktivnost.str()), QString::fromStdString(toCp(activity)));
    // Found by its number.
    f.trigger("N11");
    f.control<QLineEdit>("Edit1")->setText(QStringLiteral("89161234567"));
    QTest::mouseClick(f.control<PictureImage>("Image2"), Qt::LeftButton);
    QCOMPARE(f.control<QLineEdit>("Edit2")->text(), QStringLiteral("Кузнецов"));
}

// A spreadsheet's cells pasted into the name and activity boxes: their line breaks and tabs are
// the spaces the boxes show, and the breaks that end them go.
void SubscriberTest::pastedLineBreaksAreTheSpacesTheBoxesShow() {
    writeFile("abonent", fileOf(numberedRecords(1)));
    f.showMain();
    QString nameShown, activityShown, middle;
    int caret = -1;
    ModalAnswer answer(dialog(), [&] {
        // Each kind of separator appears once: \r\n in the middle and the tab must become one
        // space each, and the \r\n at the end must vanish without leaving a space.
        QGuiApplication::clipboard()->setText(QStringLiteral("Иванов\r\nИван\tПетрович\r\n"));
        nameBox()->setFocus();
        QTest::keyClick(nameBox(), Qt::Key_V, Qt::ControlModifier);
        nameShown = nameBox()->text();
        // Pasted in the middle, the caret stays right after what was pasted.
        nameBox()->setText(QStringLiteral("АБ"));
        // With the caret between the two letters, "X\r\nY" goes in as the three characters "X Y".
        // The text becomes "АX YБ" and the caret moves from 1 to 1 + 3 = 4.
        nameBox()->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
        QTest::keyClick(nameBox(), Qt::Key_V, Qt::ControlModifier);
        middle = nameBox()->text();
        caret = nameBox()->cursorPosition();
        // Puts the first pasted name back, since that is the one the saved record is compared
        // with.
        nameBox()->setText(nameShown);
        auto* phone = child<MaskEdit>(dialog(), "MaskEdit3");
        phone->setFocus();
        QTest::keyClicks(phone, QStringLiteral("89161234567"));
        // Takes the combo box's inner edit line, because the paste key and the text read
        // afterwards both belong to it.
        auto* activity = child<QComboBox>(dialog(), "ComboBox1")->lineEdit();
        QGuiApplication::clipboard()->setText(QStringLiteral("Вкл\n"));
        activity->setFocus();
        QTest::keyClick(activity, Qt::Key_V, Qt::ControlModifier);
        activityShown = activity->text();
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N6");
    QCOMPARE(nameShown, QStringLiteral("Иванов Иван Петрович"));
    QCOMPARE(middle, QStringLiteral("АX YБ"));
    QCOMPARE(caret, 4);
    QCOMPARE(activityShown, QStringLiteral("Вкл"));
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), std::size_t(2 * 76));
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data() + 76);
    QCOMPARE(rec->Fio.str(), toCp(QStringLiteral("Иванов Иван Петрович")));
    QCOMPARE(rec->Aktivnost.str(), toCp(QStringLiteral("Вкл")));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
}

// Editing shows amounts as numbers, not as their stored text: "007" comes up as 7, while "-15"
// keeps its sign. The third and fourth texts given to makeRecord are charged and paid, in that
// order.
void SubscriberTest::amountsLoadBackAsNumbers() {
    writeFile("abonent", fileOf({makeRecord(u"Сидоров", "89001112233", "007", "-15", u"Вкл")}));
    f.showMain();
    selectRow(1);
    Shown seen;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        // Closes without saving; the command does not return until the dialog is closed.
        dialog()->reject();
    });
    f.trigger("N7");
    QCOMPARE(seen.fio, QStringLiteral("Сидоров"));
    QCOMPARE(seen.phone, QStringLiteral("89001112233"));
    QCOMPARE(seen.paid, QStringLiteral("-15"));
    QCOMPARE(seen.charged, QStringLiteral("7"));
    QCOMPARE(seen.activity, QStringLiteral("Вкл"));
    QCOMPARE(dialog()->windowTitle(), QStringLiteral("Редактирование абонента"));
}

// Proves that an edit writes in place. Row 3 is the third record, bytes 152 to 227, so everything
// before 152 and from 228 on must equal the old file.
void SubscriberTest::editingOverwritesOnlyThatRecord() {
    const std::string before = fileOf(numberedRecords(5));
    writeFile("abonent", before);
    f.showMain();
    selectRow(3);
    ModalAnswer answer(dialog(), [this] {
        nameBox()->setText(QStringLiteral("Новое имя"));
        child<SpinEdit>(dialog(), "SpinEdit3")->setText(QStringLiteral("999"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.substr(0, 152), before.substr(0, 152));
    QCOMPARE(after.substr(228), before.substr(228));
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data() + 152);
    QCOMPARE(rec->Fio.str(), cp(u"Новое имя"));
    QCOMPARE(rec->SummaMtr.str(), std::string("999"));
    // The phone was not touched and must keep its stored value.
    QCOMPARE(rec->Telefon.str(), std::string("80000000002"));
    // The grid shows the new balance without a restart: the 200 paid stays, 999 is charged, and
    // 200 - 999 is -799.
    QCOMPARE(f.w->Form1->grid()->Cells(2, 3), QStringLiteral("-799"));
}

void SubscriberTest::addModeAfterAnEditShowsEmptyFields() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.showMain();
    {
        // The block ends this answer before the next one is made for the same dialog.
        ModalAnswer answer(dialog(), [this] { dialog()->reject(); });
        f.trigger("N7");
    }
    // The closed dialog still holds the edited subscriber's name. Without this check the empty
    // name seen below would not prove that the add cleared anything.
    QCOMPARE(nameBox()->text(), QStringLiteral("Абонент"));
    Shown seen;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        dialog()->close();
    });
    f.trigger("N6");
    QCOMPARE(seen.title, QStringLiteral("Новый абонент"));
    QCOMPARE(seen.fio, QString());
    // An empty phone is the mask's eleven blanks, not an empty string.
    QCOMPARE(seen.phone, QString(11, QChar(u' ')));
    QCOMPARE(seen.paid, QStringLiteral("0"));
    QCOMPARE(seen.charged, QStringLiteral("0"));
    QCOMPARE(seen.activity, QString());
}

void SubscriberTest::closingWithoutOkWritesNothing() {
    const std::string before = fileOf(numberedRecords(2));
    writeFile("abonent", before);
    f.showMain();
    ModalAnswer answer(dialog(), [this] {
        // Text is typed first so that there is something to lose; closing the window must not
        // count as OK.
        nameBox()->setText(QStringLiteral("Не сохранять"));
        dialog()->close();
    });
    f.trigger("N6");
    QCOMPARE(readFile("abonent"), before);
    QCOMPARE(f.w->Form1->grid()->RowCount(), 3);
}

// An empty amount is shown empty and, untouched, written back empty: the name of any record the
// program can read can be changed.
void SubscriberTest::anEmptyAmountIsShownAndKeptEmpty() {
    // Only the second record loses its amount, so the change is looked for at offset 76.
    auto records = numberedRecords(3);
    records[1].SummaVnes.assign("");
    writeFile("abonent", fileOf(records));
    f.showMain();
    selectRow(2);
    Shown seen;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        nameBox()->setText(QStringLiteral("Новое имя"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    // Empty must not turn into "0" in the box: an edit that touches only the name would then alter
    // the amount as well.
    QCOMPARE(seen.paid, QString());
    QCOMPARE(seen.charged, QStringLiteral("10"));
    QVERIFY(f.messages.isEmpty());
    const std::string after = readFile("abonent");
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data() + 76);
    QCOMPARE(rec->Fio.str(), cp(u"Новое имя"));
    QVERIFY(rec->SummaVnes.empty());
    QCOMPARE(rec->SummaMtr.str(), std::string("10"));
}

// A list that stopped loading at an amount that is not an integer: the bad record opens with
// its stored texts, is refused as it stands, and saved once its amount is an integer; then the
// whole file shows.
void SubscriberTest::aBadRecordOpensWithItsTextsAndIsSavedOnceFixed() {
    auto records = numberedRecords(5);
    // A comma makes the text no integer, and loading stops at this third of five records.
    records[2].SummaVnes.assign("12,50");
    writeFile("abonent", fileOf(records));
    f.showMain();
    // Drops what was reported while loading, so that the messages seen in the dialog are those of
    // the OK alone.
    f.messages.clear();
    StringGrid* grid = f.w->Form1->grid();
    // Heading plus three: the bad record itself is listed, so that it can be picked and put right,
    // but the two behind it are not.
    QCOMPARE(grid->RowCount(), 4);
    QVERIFY(f.control<QLabel>("UnreadNote")->isVisible());
    QCOMPARE(f.control<QLabel>("UnreadNote")->text(),
             QStringLiteral("Показаны 3 из 5 записей файла данных «abonent»: в записи 3 сумма не "
                            "целое число, и записи после неё не прочитаны. Откройте её и "
                            "исправьте суммы или удалите её."));
    QCOMPARE(grid->Cells(2, 3), QString()); // no balance
    selectRow(3);
    Shown seen;
    QStringList refused;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        QTest::mouseClick(okButton(), Qt::LeftButton); // as it stands
        // Copied between the two presses of OK, to tell the refusal from anything said later.
        refused = f.messages;
        child<SpinEdit>(dialog(), "SpinEdit2")->setText(QStringLiteral("1250"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    QCOMPARE(seen.paid, QStringLiteral("12,50"));
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0].startsWith(QStringLiteral("В поле «Сумма внесенная абонентом»")));
    records[2].SummaVnes.assign("1250");
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), std::size_t(5 * 76));
    // Compares all five records, including the two that the stopped list had not shown: saving the
    // repaired record must leave them as they were.
    for (std::size_t r = 0; r < 5; ++r)
        QVERIFY(sameRecord(*reinterpret_cast<const TAbonent*>(after.data() + r * 76), records[r]));
    QCOMPARE(grid->RowCount(), 6);
    // The third record has 20 charged, so 1250 - 20 gives 1230, and the row that had no balance
    // now has one.
    QCOMPARE(grid->Cells(2, 3), QStringLiteral("1230"));
    QVERIFY(!f.control<QLabel>("UnreadNote")->isVisible());
}

// An edit whose write fails (a full disk) keeps the dialog open, and the OK pressed again once
// the disk takes it writes the change, once; nothing untrue is said on the way.
void SubscriberTest::aFailedEditIsWrittenByTheNextOk() {
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records));
    f.showMain();
    // The run's first change keeps its backup copy; the failure below is the edit's own.
    {
        // OK with nothing changed is enough for this; the block then removes the answer before the
        // dialog is used again.
        ModalAnswer first(dialog(), [this] { QTest::mouseClick(okButton(), Qt::LeftButton); });
        f.trigger("N7");
    }
    selectRow(2);
    QStringList afterFirst;
    bool stayedOpen = false;
    ModalAnswer answer(dialog(), [&] {
        nameBox()->setText(QStringLiteral("Исправлено"));
        {
            FaultyFileSystem fs;
            ScopedFileSystem use(fs);
            // The first write fails with ENOSPC, and the next line makes the failure last, so that
            // a retry inside the program cannot get through either. Both end with the block, which
            // gives the second OK the real disk again.
            fs.failAt(FaultyFileSystem::Write, 1, ENOSPC);
            fs.failFromThenOn();
            QTest::mouseClick(okButton(), Qt::LeftButton);
        }
        // Saved before the second press; the comparison after the command then shows that the
        // successful OK added no message.
        afterFirst = f.messages;
        stayedOpen = dialog()->isVisible();
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    QVERIFY(stayedOpen);
    QCOMPARE(afterFirst.size(), 1);
    QVERIFY2(afterFirst[0].endsWith(QStringLiteral("\nDisk full")), qPrintable(afterFirst[0]));
    QCOMPARE(f.messages, afterFirst);
    auto expected = records;
    expected[1].Fio.assign(cp(u"Исправлено"));
    // Still three records: the repeated OK overwrote the old one instead of adding another.
    QCOMPARE(readFile("abonent").size(), std::size_t(3 * 76));
    QVERIFY(sameRecord(*reinterpret_cast<const TAbonent*>(readFile("abonent").data() + 76),
                       expected[1]));
}

// An edit cut short where neither it nor its undoing could be finished (the disk failed for good
// just after the record was written) leaves its journal; the next start puts the record back and
// says what it undid, once.
void SubscriberTest::anEditCutShortIsUndoneAtTheNextStartAndSaidSo_data() {
    // The command column holds the action to run, so that an edit and an add go through the same
    // failure and differ only in what the next start says about them.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("undone"); // what the message says was undone
    // The message names the subscriber by row number and by the old name, which is the one back in
    // the file, not by the name typed in the interrupted edit.
    QTest::newRow("an edit") << QStringLiteral("N7")
                             << QStringLiteral("запись 2 («Абонент») осталась прежней: её "
                                               "изменение, оплата, отключение или включение не "
                                               "записаны. Проверьте её.");
    QTest::newRow("an add") << QStringLiteral("N6")
                            << QStringLiteral("добавление в конец списка не записано (новый "
                                              "абонент или абоненты, загружаемые из таблицы). "
                                              "Добавьте их ещё раз.");
}

void SubscriberTest::anEditCutShortIsUndoneAtTheNextStartAndSaidSo() {
    QFETCH(QString, command);
    QFETCH(QString, undone);
    // A file system that works until the program tries to remove its journal, and from then on
    // fails each unlink, pwrite and truncate. Removing the journal is the last step of a change,
    // so at that point the record is already written and the undoing that follows has no way to
    // succeed.
    struct FailingAfterTheRecord : FaultyFileSystem {
        // Once set it stays set, which is what makes the failure last.
        bool dead = false;
        int unlink(const std::string& path) override {
            // Recognised by the journal's name alone; removing another file before that is passed
            // on to the base class.
            if (path == "abonent-journal")
                dead = true;
            if (dead)
                return errno = EIO, -1;
            return FaultyFileSystem::unlink(path);
        }
        ssize_t pwrite(int fd, const void* b, std::size_t n, off_t o) override {
            if (dead)
                return errno = EIO, -1;
            return FaultyFileSystem::pwrite(fd, b, n, o);
        }
        int truncate(int fd, off_t size) override {
            // The comma operator sets errno first and then gives -1, as a failing system call
            // does; the callers read errno to learn the cause.
            return dead ? (errno = EIO, -1) : FaultyFileSystem::truncate(fd, size);
        }
    };
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records));
    f.showMain();
    // Matters for the edit, whose message must name record 2; an add goes to the end whatever is
    // selected.
    selectRow(2);
    {
        // Declared inside the block so that the restart below already runs on the real file system
        // and is able to undo the change.
        FailingAfterTheRecord fs;
        ScopedFileSystem use(fs);
        ModalAnswer answer(dialog(), [&] {
            nameBox()->setText(QStringLiteral("Недописанный"));
            QTest::mouseClick(okButton(), Qt::LeftButton);
            // The OK failed and left the dialog open, so it has to be closed for the command to
            // return.
            dialog()->reject();
        });
        f.trigger(qPrintable(command));
    }
    QCOMPARE(f.messages.size(), 1);
    // The journal left behind is what the next start works from.
    QVERIFY(std::filesystem::exists("abonent-journal"));
    f.messages.clear();
    f.restart();
    f.showMain();
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Изменение файла данных «abonent», прерванное до конца "
                                        "(сбоем диска или выключением), отменено: ") +
                         undone});
    // The whole file is compared: after an edit the old record must be back, and after an add the
    // appended bytes must be gone.
    QCOMPARE(readFile("abonent"), fileOf(records));
    QVERIFY(!std::filesystem::exists("abonent-journal"));
    f.messages.clear();
    // A second start finds no journal, so it has nothing to undo or to report.
    f.restart();
    f.showMain();
    QVERIFY(f.messages.isEmpty()); // said once
}

void SubscriberTest::editWithoutDataFileWritesNothing() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.showMain();
    // Removed after loading, so the list in memory still has its subscribers while the file is
    // gone.
    std::filesystem::remove("abonent");
    QStringList whenOpened;
    QStringList afterOk;
    bool stayedOpen = false;
    ModalAnswer answer(dialog(), [&] {
        // Taken before OK, to separate what opening the dialog said from what saving said.
        whenOpened = f.messages;
        QTest::mouseClick(okButton(), Qt::LeftButton);
        afterOk = f.messages;
        stayedOpen = dialog()->isVisible();
        dialog()->close();
    });
    f.trigger("N7");
    QVERIFY(whenOpened.isEmpty()); // the subscriber shown is the one the list holds
    QCOMPARE(afterOk, QStringList{QStringLiteral("Изменения не записаны в файл данных «abonent»."
                                                 "\nFile not found")});
    QVERIFY(stayedOpen);
    // A failed edit must not create the file anew: it would contain one record, or a gap in front
    // of it.
    QVERIFY(!std::filesystem::exists("abonent"));
}

void SubscriberTest::aPhoneTheBoxCannotShowIsKept() {
    // Eight characters with hyphens do not fit a mask of eleven digits, so the box cannot give
    // this text back. It survives only if an untouched phone is saved from the record and not from
    // the box.
    const std::string before = fileOf({makeRecord(u"Старый", "8-916-12", "5", "9", u"Вкл")});
    writeFile("abonent", before);
    f.showMain();
    selectRow(1);
    ModalAnswer answer(dialog(), [this] {
        nameBox()->setText(QStringLiteral("Новый"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), std::size_t(76));
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data());
    QCOMPARE(rec->Telefon.str(), std::string("8-916-12"));
    QCOMPARE(rec->Fio.str(), cp(u"Новый"));
}

// An amount stored in a form whose number does not fit the field ("$80000000" is -2147483648, in
// eleven characters), left as it was: a change of the name writes it back unchanged.
void SubscriberTest::untouchedAmountsThatDoNotFitTheirBoxAreKept() {
    // The amount fields hold ten characters. "$80000000" is hexadecimal and takes nine, its
    // decimal form "-2147483648" takes eleven, so writing back what the box shows could not work.
    // The balance is -999999999 + 2147483648 = 1147483649, which stays within 32 bits.
    writeFile("abonent",
              fileOf({makeRecord(u"Старый", "89001112233", "$80000000", "-999999999", u"Вкл")}));
    f.showMain();
    Shown seen;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        nameBox()->setText(QStringLiteral("Новый"));
        QTest::mouseClick(okButton(), Qt::LeftButton);
    });
    f.trigger("N7");
    QCOMPARE(seen.charged, QStringLiteral("-2147483648"));
    QVERIFY(f.messages.isEmpty());
    const std::string after = readFile("abonent");
    const auto* rec = reinterpret_cast<const TAbonent*>(after.data());
    QCOMPARE(rec->Fio.str(), cp(u"Новый"));
    // The stored text itself is kept, not just its value.
    QCOMPARE(rec->SummaMtr.str(), std::string("$80000000"));
    QCOMPARE(rec->SummaVnes.str(), std::string("-999999999"));
}

// The highlight moves to the new last row when the last one is deleted, and the commands act on
// what it highlights.
void SubscriberTest::afterTheLastRowIsDeletedTheNewLastRowIsTheSelectedOne() {
    const auto records = numberedRecords(4);
    writeFile("abonent", fileOf(records));
    f.showMain();
    selectRow(4);
    // Deletes the selected row with the Delete key and answers yes. The answer lives only as long
    // as the call, so each use makes its own.
    auto confirm = [&] {
        ModalAnswer yes(f.w->Podwerd(),
                        [&] { QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton); });
        QTest::keyClick(f.w->Form1->grid(), Qt::Key_Delete);
    };
    confirm();
    StringGrid* grid = f.w->Form1->grid();
    // Heading plus the three that remain; the selection has to move from row 4, which no longer
    // exists, to row 3.
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->Row(), 3);
    // Row() and the visible highlight are separate things, so both are checked.
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
    confirm(); // the highlighted one, now the last
    QCOMPARE(readFile("abonent"), fileOf({records[0], records[1]}));
    Shown seen;
    ModalAnswer answer(dialog(), [&] {
        seen = shown();
        dialog()->reject();
    });
    // F2 edits the highlighted row. After two deletes that is row 2, the subscriber whose phone
    // ends in 1, because the phones count from 0.
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(seen.phone, QStringLiteral("80000000001"));
    QVERIFY(f.messages.isEmpty());
}

void SubscriberTest::exportWritesTheLoadedRecords() {
    const std::string loaded = fileOf(numberedRecords(3));
    writeFile("abonent", loaded);
    f.showMain();
    // The answer is prepared before the command runs, since the command asks for the file name
    // straight away.
    FileDialogs::setNextAnswer(QStringLiteral("export.dat"));
    f.control<QAction>("N2")->trigger();
    QCOMPARE(readFile("export.dat"), loaded);
    // An export only reads: the list in memory and the grid stay as they were.
    QCOMPARE(f.store->count(), 3);
    QCOMPARE(f.w->Form1->grid()->RowCount(), 4);
    QVERIFY(f.messages.isEmpty());
}

void SubscriberTest::cancelledExportWritesNothing() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    // An empty name stands for the file window being cancelled.
    FileDialogs::setNextAnswer(QString());
    f.control<QAction>("N15")->trigger();
    QVERIFY(!std::filesystem::exists("export.dat"));
    // Counting everything in the folder also catches a file written under some other name.
    QCOMPARE(std::distance(std::filesystem::directory_iterator("."), {}),
             3); // abonent, image, Image1
}

void SubscriberTest::confirmedDeleteRemovesTheRow() {
    const auto records = numberedRecords(5);
    writeFile("abonent", fileOf(records));
    f.showMain();
    selectRow(3);
    ModalAnswer answer(f.w->Podwerd(),
                       [this] { QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton); });
    f.control<QAction>("ToolButton3")->trigger();
    // Row 3 is records[2]. The records behind it move up, so the file gets shorter and no gap is
    // left.
    QCOMPARE(readFile("abonent"), fileOf({records[0], records[1], records[3], records[4]}));
    QCOMPARE(f.w->Form1->grid()->RowCount(), 5);
    // The former fourth subscriber now stands in row 3.
    QCOMPARE(f.w->Form1->grid()->Cells(0, 3), QStringLiteral("80000000003"));
}

void SubscriberTest::cancelledDeleteKeepsEverything() {
    const std::string before = fileOf(numberedRecords(5));
    writeFile("abonent", before);
    f.showMain();
    selectRow(3);
    {
        ModalAnswer answer(f.w->Podwerd(), [this] {
            // Image1 is the cancelling picture.
            QTest::mouseClick(child<PictureImage>(f.w->Podwerd(), "Image1"), Qt::LeftButton);
        });
        f.trigger("N8");
    }
    QCOMPARE(readFile("abonent"), before);
    // An OK given in an earlier showing does not count: the window closed another way keeps.
    {
        ModalAnswer answer(f.w->Podwerd(),
                           [this] { QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton); });
        f.trigger("N8");
    }
    QCOMPARE(readFile("abonent").size(), std::size_t(4 * 76));
    // Closes the window with neither picture, right after a showing that was confirmed: the
    // earlier yes must not carry over and delete a second subscriber.
    ModalAnswer answer(f.w->Podwerd(), [this] { f.w->Podwerd()->reject(); });
    f.trigger("N8");
    QCOMPARE(readFile("abonent").size(), std::size_t(4 * 76));
}

void SubscriberTest::deleteWithNothingSelectedShowsNoWindow() {
    writeFile("abonent", "");
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    // With no subscribers there is no row under this point, so the click selects nothing and Row()
    // stays at the heading, 0.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(grid->Row(), 0);
    // The file gets records only now, after the empty list was loaded, so that a delete which went
    // ahead by mistake would show in its bytes.
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    // Has to be in place before the command, as its task is to notice a window that opens during
    // it.
    NoModal noWindow;
    f.trigger("N8");
    QCOMPARE(readFile("abonent"), before);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Выберите абонента в списке.")});
}

void SubscriberTest::deleteFromTheGridMenuReloadsFirst() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.showMain();
    selectRow(2);
    // The file changed behind the program's back: the grid menu's delete loads it first and
    // offers the record now at that position.
    const auto records = numberedRecords(4);
    writeFile("abonent", fileOf(records));
    // Read while the question is on the screen. Five rows, the heading and the four new records,
    // prove that the reload came before the question and not after the answer.
    int rowsWhenAsked = 0;
    ModalAnswer answer(f.w->Podwerd(), [&] {
        rowsWhenAsked = f.w->Form1->grid()->RowCount();
        QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton);
    });
    // The delete goes through because the subscriber picked still stands second in the new file; a
    // later test covers one that has moved.
    child<QAction>(f.w->Form1->PopupMenu2(), "N23")->trigger();
    QCOMPARE(rowsWhenAsked, 5);
    QCOMPARE(readFile("abonent"), fileOf({records[0], records[2], records[3]}));
    QCOMPARE(f.w->Form1->grid()->RowCount(), 4);
}

// Each delete keeps the file as it was in the backup folder beside it; a copy put back over the
// data file brings its subscribers back at the next load.
void SubscriberTest::deletesKeepCopiesTheOperatorCanPutBack() {
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records));
    f.showMain();
    // Deleting row 1 twice removes records[0] and then records[1], which leaves records[2].
    for (int i = 0; i < 2; ++i) {
        selectRow(1);
        ModalAnswer answer(f.w->Podwerd(),
                           [&] { QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton); });
        f.trigger("N8");
    }
    QCOMPARE(readFile("abonent"), fileOf({records[2]}));
    const QDir backups(QStringLiteral("abonent-backups"));
    // Sorting by name also gives the order in time, so copies[0] is the file before the first
    // delete, with three records, and copies[1] the one before the second, with two.
    const QStringList copies = backups.entryList(QDir::Files, QDir::Name);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(readFile(backups.filePath(copies[1]).toStdString()), fileOf({records[1], records[2]}));
    QCOMPARE(readFile(backups.filePath(copies[0]).toStdString()), fileOf(records));

    // QFile::copy does not overwrite an existing file, so the present one has to go first.
    QFile::remove(QStringLiteral("abonent"));
    QVERIFY(QFile::copy(backups.filePath(copies[0]), QStringLiteral("abonent")));
    f.restart();
    f.showMain();
    QCOMPARE(f.w->Form1->grid()->RowCount(), 4);
    QVERIFY(f.messages.isEmpty());
}

void SubscriberTest::confirmationWindowLooksAsDesigned() {
    TPodwerd* p = f.w->Podwerd();
    QVERIFY(p->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(p->size(), QSize(355, 73));
    auto* question = child<QLabel>(p, "Label1");
    // Compared to the character, including the double space, so a change of the wording in the
    // window needs the same change here.
    QCOMPARE(question->text(), QStringLiteral("Вы действитено хотите удалить  абонента ?"));
    QVERIFY(question->font().bold());
    // The text must fit at the width of its bold font, or the question would be cut off.
    QVERIFY(question->fontMetrics().horizontalAdvance(question->text()) <= question->width());
    PictureImage* yes = confirmDeleteButton();
    QCOMPARE(yes->geometry(), QRect(40, 36, 105, 25));
    QCOMPARE(child<PictureImage>(p, "Image1")->geometry(), QRect(212, 36, 105, 25));
    // Its pictures never change.
    const QImage ok = yes->picture();
    QTest::mouseMove(yes);
    // The right button is used because a left click here would confirm.
    QTest::mousePress(yes, Qt::RightButton);
    QTest::mouseRelease(yes, Qt::RightButton);
    QCOMPARE(yes->picture(), ok);
}

// The macro builds the application first, then runs setUpApplication(), and only then creates the
// test object, so the fixture inside it finds the application ready. The .moc file is included
// because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN_WRAPPER(SubscriberTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_subscriber.moc"

void SubscriberTest::inputThatCannotBeStoredIsRefused_data() {
    QTest::addColumn<QString>("fio");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("charged");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // the box to put right
    // The expected messages are put together from a start naming the field, this common middle and
    // end, and the text typed in between, so each row shows only what is particular to it.
    const QString end = QStringLiteral("». Ничего не записано.");
    const QString middle = QStringLiteral("» должно быть целое число от -999999999 до 2147483647 "
                                          "(например 250 или -40), а введено «");
    // One row for each reason to refuse. The last column names the box that must have the focus
    // afterwards, so that the operator is led to the mistake.
    QTest::newRow("a comma") << QStringLiteral("Петров") << QStringLiteral("12,50")
                             << QStringLiteral("0")
                             << QStringLiteral("В поле «Сумма внесенная абонентом") + middle +
                                    QStringLiteral("12,50") + end
                             << QStringLiteral("SpinEdit2");
    // The number is above 2147483647, and its eleven digits would not fit the ten characters of
    // the field either.
    QTest::newRow("eleven digits")
        << QStringLiteral("Петров") << QStringLiteral("0") << QStringLiteral("12345678901")
        << QStringLiteral("В поле «Сумма за (МТР)") + middle + QStringLiteral("12345678901") + end
        << QStringLiteral("SpinEdit3");
    QTest::newRow("a long name")
        << QString(44, QChar(u'Ж')) << QStringLiteral("0") << QStringLiteral("0")
        << QStringLiteral(
               "Поле «Ф.И.О. абонента» вмещает не больше 30 знаков, а введено 44. Ничего не "
               "записано.")
        << QStringLiteral("Edit1");
    // The message counts characters from 1, so ә, the second letter, is "знак 2".
    QTest::newRow("a letter Windows-1251 has not")
        << QStringLiteral("Шәрифуллина") << QStringLiteral("0") << QStringLiteral("0")
        << QStringLiteral("В поле «Ф.И.О. абонента» знак 2 по счёту (U+04D9) не записать в файл "
                          "данных: в его кодировке Windows-1251 такого знака нет, и он стал бы "
                          "«?». Замените его. Ничего не записано.")
        << QStringLiteral("Edit1");
    // Each amount is allowed by itself; only the balance is not: 2147483647 + 999999999 =
    // 3147483646, which is above 2147483647.
    QTest::newRow("a balance past 32 bits")
        << QStringLiteral("Петров") << QStringLiteral("2147483647") << QStringLiteral("-999999999")
        << QStringLiteral("Остаток (сумма внесенная абонентом минус сумма за МТР) выходит за "
                          "пределы от -2147483648 до 2147483647. Ничего не записано.")
        << QStringLiteral("SpinEdit2");
}

void SubscriberTest::inputThatCannotBeStoredIsRefused() {
    QFETCH(QString, fio);
    QFETCH(QString, paid);
    QFETCH(QString, charged);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    const std::string before = fileOf(numberedRecords(2));
    writeFile("abonent", before);
    f.showMain();
    bool stayedOpen = false;
    bool boxFocused = false;
    Shown typed;
    ModalAnswer answer(dialog(), [&] {
        nameBox()->setText(fio);
        // Typed as an operator types, key by key.
        const std::pair<const char*, QString> boxes[] = {{"SpinEdit2", paid},
                                                         {"SpinEdit3", charged}};
        for (const auto& [name, text] : boxes) {
            auto* box = child<SpinEdit>(dialog(), name);
            box->setFocus();
            // A new subscriber's amounts start as "0", which would otherwise stay in front of or
            // behind the typed keys.
            box->setText(QString());
            QTest::keyClicks(box, text);
        }
        // Taken before OK to show that the boxes accept and display wrong text as typed; the check
        // belongs to OK, not to the typing.
        typed = shown();
        QTest::mouseClick(okButton(), Qt::LeftButton);
        stayedOpen = dialog()->isVisible();
        auto* box = child<QWidget>(dialog(), qPrintable(focused));
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on a widget inside the box, so that counts as well.
        boxFocused = focus && (focus == box || box->isAncestorOf(focus));
        dialog()->reject();
    });
    f.trigger("N6");
    // Makes sure that the dialog did open and the answer ran; otherwise the values gathered in it
    // would mean nothing.
    QVERIFY(answer.answered());
    QVERIFY(boxFocused);
    QCOMPARE(typed.paid, paid);
    QCOMPARE(typed.charged, charged);
    QCOMPARE(f.messages, QStringList{message});
    QVERIFY(stayedOpen);
    QCOMPARE(readFile("abonent"), before);
    QCOMPARE(f.w->Form1->grid()->RowCount(), 3);
}

void SubscriberTest::aFailedReloadAfterAnAddClosesTheDialog() {
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    f.showMain();
    f.messages.clear();
    // Declared outside the block so that it outlives the ScopedFileSystem that uses it, while the
    // checks below read the file through the real one.
    ReloadFailure fs;
    {
        ScopedFileSystem use(fs);
        add({QStringLiteral("Новиков"), QStringLiteral("89031112233"), QStringLiteral("10"),
             QStringLiteral("3"), QStringLiteral("Вкл")});
    }
    // The subscriber is stored once, the dialog is closed, and the report says both things.
    QVERIFY(!dialog()->isVisible());
    const std::string after = readFile("abonent");
    QCOMPARE(after.size(), before.size() + 76);
    // The old records are unchanged and exactly one record follows them, although the reload
    // failed.
    QCOMPARE(after.substr(0, before.size()), before);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Абонент записан, но список на экране не удалось "
                                        "перечитать из файла данных:\nНе удалось прочитать файл "
                                        "данных «abonent».\nI/O error 1117")});
}

// A list that stopped at a bad amount is no failed reload: an add to it closes the dialog and
// shows the list as far as it goes, with nothing to report.
void SubscriberTest::anAddToAListStoppedAtABadAmountSaysNothingUntrue() {
    auto records = numberedRecords(3);
    // The second of three records gets the bad amount, so loading stops there.
    records[1].SummaMtr.assign("5z");
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    f.showMain();
    f.messages.clear();
    add({QStringLiteral("Новиков"), QStringLiteral("89031112233"), QStringLiteral("10"),
         QStringLiteral("3"), QStringLiteral("Вкл")});
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(readFile("abonent").size(), before.size() + 76);
    QVERIFY(f.messages.isEmpty());
    // Heading plus two. The new subscriber is in the file, but behind the bad record, so the grid
    // does not show it; the note counts it among the four.
    QCOMPARE(f.w->Form1->grid()->RowCount(), 3);
    QVERIFY(f.control<QLabel>("UnreadNote")
                ->text()
                .startsWith(QStringLiteral("Показаны 2 из 4 записей")));
}

void SubscriberTest::exportOntoTheDataFileIsRefused() {
    auto records = numberedRecords(54);
    // Stops the list at its second record, so an export of what is on the screen would lose the
    // other 52.
    records[1].SummaVnes.assign("12a");
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    f.showMain();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].endsWith(QStringLiteral("\n'12a' is not a valid integer value")));
    f.messages.clear();
    // Onto the data file itself, then onto another file: both refused, nothing written.
    FileDialogs::setNextAnswer(QStringLiteral("abonent"));
    f.control<QAction>("N2")->trigger();
    FileDialogs::setNextAnswer(QStringLiteral("copy.dat"));
    f.control<QAction>("N15")->trigger();
    // The extra parentheses are needed: the preprocessor would take the comma between the two
    // strings in braces for one between macro arguments.
    QCOMPARE(f.messages,
             (QStringList{QStringLiteral("Выгрузить список в сам файл данных «abonent» нельзя: "
                                         "выберите другой файл."),
                          QStringLiteral("Список на экране не совпадает с файлом данных: он "
                                         "прочитан не полностью. Выгрузка не выполнена, чтобы "
                                         "не записать неполный список.")}));
    QCOMPARE(readFile("abonent"), before);
    QVERIFY(!QFile::exists(QStringLiteral("copy.dat")));
}

// A delete whose reload failed leaves the grid out of date: the operator's next delete, from
// the tool bar or the grid menu, reads the list again and asks to pick again, deleting nothing.
void SubscriberTest::aDeletePickedInAnOutOfDateGridReloadsInstead() {
    const auto records = numberedRecords(4);
    // Both ways of deleting get the same treatment. Each round rewrites the file and restarts, so
    // the second does not build on what the first left.
    for (const char* again : {"ToolButton3", "N23"}) {
        writeFile("abonent", fileOf(records));
        f.restart();
        f.showMain();
        f.messages.clear();
        selectRow(2);
        ReloadFailure fs;
        {
            ScopedFileSystem use(fs);
            ModalAnswer yes(f.w->Podwerd(),
                            [&] { QTest::mouseClick(confirmDeleteButton(), Qt::LeftButton); });
            f.trigger("N8");
        }
        const std::string afterDelete = readFile("abonent");
        QCOMPARE(afterDelete, fileOf({records[0], records[2], records[3]}));
        // The old grid, heading plus four, is still shown although the file is down to three
        // records.
        QCOMPARE(f.w->Form1->grid()->RowCount(), 5);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].startsWith(QStringLiteral("Абонент удалён, но список на экране")));
        f.messages.clear();
        // The operator deletes "again" in the old grid: nothing is deleted, the grid is read
        // again.
        NoModal noConfirmation;
        // The selection is still row 2 of the old grid. In the file that place now belongs to
        // records[2], so deleting by position would remove a subscriber the operator did not pick.
        f.trigger(again);
        QCOMPARE(readFile("abonent"), afterDelete);
        QCOMPARE(f.w->Form1->grid()->RowCount(), 4);
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral("Список абонентов перечитан из файла данных: на "
                                            "экране был устаревший список. Выберите абонента ещё "
                                            "раз.")});
    }
}

// The grid menu's delete reads the list first; when the subscriber picked is no longer at that
// place in the file, nobody is deleted and the operator picks again.
void SubscriberTest::theGridMenusDeleteOfASubscriberThatMovedDeletesNobody() {
    auto records = numberedRecords(4);
    writeFile("abonent", fileOf(records));
    f.showMain();
    selectRow(3);
    // Changed behind the program's back: the subscriber picked is now one place further on.
    records.insert(records.begin(), makeRecord(u"Новый", "89990000000", "1", "1", u"Вкл"));
    writeFile("abonent", fileOf(records));
    NoModal noConfirmation;
    child<QAction>(f.w->Form1->PopupMenu2(), "N23")->trigger();
    QCOMPARE(readFile("abonent"), fileOf(records));
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Список абонентов перечитан из файла данных, и выбранного "
                                        "абонента на прежнем месте больше нет. Выберите абонента "
                                        "ещё раз: ничего не удалено.")});
    // Heading plus five: the list was read again even though the delete was called off.
    QCOMPARE(f.w->Form1->grid()->RowCount(), 6);
}
