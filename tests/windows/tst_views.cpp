// The phone lookup panel, the debtors window and the chart window.
#include "CellDropEdit.h"
#include "DragSource.h"
#include "FreeArea.h"
#include "LookupPanel.h"
#include "PictureImage.h"
#include "Pie3D.h"
#include "StringGrid.h"
#include "UnitDolg.h"
#include "UnitGrafic.h"
#include "WindowFixture.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

namespace {

// The name is the same for all, so tests tell records apart by phone. The balance listed is paid
// minus charged: debtor("11", "10", "5") shows as -5 and is a debtor, while equal amounts give 0
// and are not.
TAbonent debtor(std::string_view tel, std::string_view charged, std::string_view paid,
                std::u16string_view akt = u"Вкл") {
    return makeRecord(u"Должник", tel, charged, paid, akt);
}

} // namespace

// Each test writes its own "abonent" file, opens the main window through the fixture and then
// works the controls as an operator would. The file has to be in place before showMain(), or
// restart() must come between a rewrite and the next showMain(). Results are checked in the
// controls, in the messages gathered in f.messages and, for the switching tests, in the bytes of
// the file.
class ViewsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // A box of the lookup panel.
    QLineEdit* box(const char* name, std::source_location where = std::source_location::current()) {
        // The caller's location is handed on as the default argument, so that it names the line of
        // the test rather than this helper.
        return f.control<QLineEdit>(name, where);
    }
    LookupPanel* lookupPanel() { return f.control<LookupPanel>("Panel2"); }
    // Names are unique only within a window: "Image2" here is the search button of the main
    // window, while the debtors window has an "Image2" of its own that closes it. Controls of that
    // window are therefore looked up under f.w->Dolg().
    PictureImage* findButton() { return f.control<PictureImage>("Image2"); }
    StringGrid* debtorsGrid() { return child<StringGrid>(f.w->Dolg(), "StringGrid1"); }
    PictureImage* switchOffButton() { return child<PictureImage>(f.w->Dolg(), "Image1"); }
    PictureImage* switchOnButton() { return child<PictureImage>(f.w->Dolg(), "Image3"); }

    // Opens the debtors window, runs `inside` while it is up, then closes it.
    void withDebtors(const std::function<void()>& inside) {
        // The answer has to exist before the trigger, because the window is modal and the code
        // after f.trigger() runs only once it is closed. The click on "Image2" comes last, so
        // `inside` sees the window open and the test can go on afterwards.
        ModalAnswer answer(f.w->Dolg(), [&] {
            inside();
            QTest::mouseClick(child<PictureImage>(f.w->Dolg(), "Image2"), Qt::LeftButton);
        });
        f.trigger("N12");
    }

    // Gives one "phone|balance|activity" string per debtor. Row 0 holds the headings, so counting
    // starts at 1 and a list without debtors gives an empty result.
    QStringList debtorRows() {
        QStringList rows;
        StringGrid* g = debtorsGrid();
        for (int r = 1; r < g->RowCount(); ++r)
            rows << g->Cells(0, r) + "|" + g->Cells(1, r) + "|" + g->Cells(2, r);
        return rows;
    }

    // Plays a drop on the phone box by sending the events directly, without a real mouse drag. The
    // class name in the mime data stands for the control the drag came from.
    void dropOnPhoneBox(const QString& className) {
        QLineEdit* phone = box("Edit1");
        // The events only point to the mime data, so it has to outlive both sendEvent() calls.
        std::unique_ptr<QMimeData> mime(DragSource::makeMimeData(className));
        const QPoint at = phone->rect().center();
        // Qt gives a drop to a widget that has accepted the drag on entry, so the enter event has
        // to be sent first.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(phone, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(phone, &drop);
    }

private slots:
    // QtTest calls init() and cleanup() around every test function and every data row, so no
    // window, file or message is carried from one to the next.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // Lookup panel.
    void lookupShowsTheLastMatchAndItsRow();
    void aMissClearsTheEarlierResult();
    void tabGoesFromTheNumberToTheResultsThenTheButtons();
    void theCloseButtonResetsThePanel();
    void clickingTheNumberBoxEmptiesIt();
    void lookupOfTheSelectedCell();
    void phoneBoxTakesOnlyGridValues();
    void gridDragIsArmedByADoubleClick();

    // Debtors window.
    void noDebtorsLeavesOnlyTheHeadings();
    void debtorsAreListedLargestDebtFirstOnce();
    void switchingOffWritesOnlyTheActivity();
    void switchingOnBesideTheSwitchOff();
    void theHighlightedOfTwoEqualPhonesIsSwitchedOff();
    void anEmptyListSwitchesNobodyOff();
    void theListHasTheFocusAtEveryOpening();

    // Chart window.
    void chartCountsServiceOnAndOff_data();
    void chartCountsServiceOnAndOff();
    void chartIsRecountedOnlyWhenShownAgain();
};

void ViewsTest::lookupShowsTheLastMatchAndItsRow() {
    // Records 0 and 2 get the same phone, with every other field shown in the panel different, so
    // the boxes tell which of the two was taken.
    auto records = numberedRecords(4);
    records[0] = makeRecord(u"Первый", "89990001122", "10", "5", u"Вкл");
    records[2] = makeRecord(u"Второй", "89990001122", "-3", "20", u"Выкл");
    writeFile("abonent", fileOf(records));
    f.showMain();
    f.control<QAction>("N11")->trigger();
    QVERIFY(lookupPanel()->isVisible());
    QCOMPARE(box("Edit1")->text(), QStringLiteral("Введите номер"));
    box("Edit1")->setText(QStringLiteral("89990001122"));
    QTest::mouseClick(findButton(), Qt::LeftButton);
    QCOMPARE(box("Edit2")->text(), QStringLiteral("Второй"));
    // The third field of the record goes to "MaskEdit3" and the fourth to "MaskEdit2"; the
    // negative amount shows that no sign is dropped.
    QCOMPARE(box("MaskEdit3")->text(), QStringLiteral("-3")); // the amounts exactly as stored
    QCOMPARE(box("MaskEdit2")->text(), QStringLiteral("20"));
    QCOMPARE(box("Edit5")->text(), QStringLiteral("Выкл"));
    // The grid highlights whom it found.
    QCOMPARE(f.w->Form1->grid()->Row(), 3);
    QVERIFY(f.messages.isEmpty());

    // Far down a long list, the row found is scrolled into view.
    auto many = numberedRecords(300);
    many[290] = makeRecord(u"Дальний", "89990001133", "1", "2", u"Вкл");
    writeFile("abonent", fileOf(many));
    // The grid was filled from the four earlier records, so the window has to be built anew to
    // list the 300.
    f.restart();
    f.showMain();
    f.trigger("N11");
    box("Edit1")->setText(QStringLiteral("89990001133"));
    QTest::mouseClick(findButton(), Qt::LeftButton);
    StringGrid* grid = f.w->Form1->grid();
    // Grid rows count the headings as row 0, so records[290] stands in row 291. The model has no
    // row for the headings, hence index 290 for the same subscriber in the check below.
    QCOMPARE(grid->Row(), 291);
    QVERIFY(
        grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(290, 0)).center()));
}

void ViewsTest::aMissClearsTheEarlierResult() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    f.trigger("N11");
    // The four result boxes without the number box, which keeps what was looked up.
    auto results = [this] {
        QStringList texts;
        for (const char* name : {"Edit2", "MaskEdit3", "MaskEdit2", "Edit5"})
            texts << box(name)->text();
        return texts;
    };
    const QStringList none{QString(), QString(), QString(), QString()};
    // The phone has to match as a whole: the first miss is one digit short and the second has a
    // trailing space. An empty number and the prompt text are ordinary misses too.
    for (const QString& miss : {QStringLiteral("8000000000"), QStringLiteral("80000000001 "),
                                QString(), QStringLiteral("Введите номер")}) {
        // A hit before each miss fills the boxes again; without it only the first pass would show
        // that a miss clears them. The check of "100" makes sure the hit took place.
        lookupPanel()->PoiskSApis2(QStringLiteral("80000000001"));
        QCOMPARE(box("MaskEdit2")->text(), QStringLiteral("100"));
        lookupPanel()->PoiskSApis2(miss);
        QCOMPARE(results(), none);
    }
    // A miss moves nothing: the grid still highlights the last match.
    QCOMPARE(f.w->Form1->grid()->Row(), 2);
    // A miss is shown by the empty boxes alone, with no message.
    QVERIFY(f.messages.isEmpty());
    // A number dropped in from the grid clears the earlier result too.
    lookupPanel()->PoiskSApis2(QStringLiteral("80000000001"));
    f.w->Form1->grid()->selectCell(0, 3);
    // The handler is called directly and takes the text of the selected cell: row 3 is the third
    // record, 80000000002.
    lookupPanel()->Edit1DragDrop();
    QCOMPARE(box("Edit1")->text(), QStringLiteral("80000000002"));
    QCOMPARE(results(), none);
    // Without a data file the search is reported, and nothing stays under the number.
    lookupPanel()->PoiskSApis2(QStringLiteral("80000000001"));
    // The search reads the data file each time, so removing it while the window is open is enough
    // to make the next one fail. The hit just before leaves results that the failure has to clear.
    std::filesystem::remove("abonent");
    QTest::mouseClick(findButton(), Qt::LeftButton);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Не удалось прочитать файл данных «abonent» для поиска "
                                        "по номеру.\nFile not found")});
    QCOMPARE(results(), none);
}

void ViewsTest::tabGoesFromTheNumberToTheResultsThenTheButtons() {
    f.showMain();
    f.trigger("N11");
    QStringList order{box("Edit1")->objectName()};
    QWidget* w = box("Edit1");
    for (int i = 0; i < 5; ++i) {
        // The focus chain also runs through widgets that are no part of this order, so the inner
        // loop passes over names other than the boxes and "Button5". The chain is a ring and
        // "Edit1" itself matches, so the loop ends in any case.
        w = w->nextInFocusChain();
        while (!w->objectName().startsWith(QLatin1String("Edit")) &&
               !w->objectName().startsWith(QLatin1String("MaskEdit")) &&
               w->objectName() != QLatin1String("Button5"))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order, (QStringList{"Edit1", "Edit2", "Edit5", "Button5", "MaskEdit3", "MaskEdit2"}));
}

void ViewsTest::theCloseButtonResetsThePanel() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.showMain();
    f.trigger("N11");
    // Fills the boxes first, so that finding them empty after reopening proves a reset.
    lookupPanel()->PoiskSApis2(QStringLiteral("80000000001"));
    QTest::mouseClick(f.control<QPushButton>("Button5"), Qt::LeftButton);
    QVERIFY(!lookupPanel()->isVisible());
    f.trigger("N11");
    QCOMPARE(box("Edit1")->text(), QStringLiteral("Введите номер"));
    for (const char* name : {"Edit2", "MaskEdit3", "MaskEdit2", "Edit5"})
        QCOMPARE(box(name)->text(), QString());
    QCOMPARE(f.control<QPushButton>("Button5")->toolTip(), QStringLiteral("Закрыть"));
    // Closed from the keyboard, the focus goes back to the grid, not to the next control.
    auto* close = f.control<QPushButton>("Button5");
    // The second N11 has opened the panel again. Space presses the focused button, which hides
    // itself together with the panel, and Qt would then pass the focus on to another control by
    // itself.
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Space);
    QVERIFY(!lookupPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.w->Form1->grid());
}

void ViewsTest::clickingTheNumberBoxEmptiesIt() {
    writeFile("abonent", "");
    f.showMain();
    f.trigger("N11");
    // The text is a part of a number and not the prompt, so the click has to empty the box
    // whatever it holds.
    box("Edit1")->setText(QStringLiteral("8916"));
    QTest::mouseClick(box("Edit1"), Qt::LeftButton);
    QCOMPARE(box("Edit1")->text(), QString());
}

void ViewsTest::lookupOfTheSelectedCell() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    // Before any selection: the first subscriber, highlighted from the start.
    child<QAction>(f.w->Form1->PopupMenu2(), "N25")->trigger();
    QVERIFY(lookupPanel()->isVisible());
    QCOMPARE(box("Edit1")->text(), QStringLiteral("80000000000"));
    QCOMPARE(box("Edit2")->text(), QStringLiteral("Абонент"));
    StringGrid* grid = f.w->Form1->grid();
    // selectCell() takes the column first and then the row, as Cells() does: this is the phone in
    // row 3, the third record.
    grid->selectCell(0, 3);
    f.trigger("N25");
    QCOMPARE(box("Edit1")->text(), QStringLiteral("80000000002"));
    QCOMPARE(box("Edit5")->text(), QStringLiteral("Вкл"));
    QCOMPARE(grid->Row(), 3);
    // Any cell's text is looked up as a phone: a balance matches nobody, and moves nothing.
    grid->selectCell(2, 2);
    f.trigger("N25");
    QCOMPARE(box("Edit1")->text(), QStringLiteral("90"));
    QCOMPARE(box("Edit2")->text(), QString());
    QCOMPARE(grid->Row(), 2);
}

void ViewsTest::phoneBoxTakesOnlyGridValues() {
    QVERIFY(CellDropEdit::accepts(DragSource::makeMimeData(QStringLiteral("TStringGrid"))));
    // The class name is compared exactly: a longer name, another letter case and an empty name are
    // all refused.
    for (const char* other : {"TPanel", "TStringGrid2", "tstringgrid", ""})
        QVERIFY(!CellDropEdit::accepts(DragSource::makeMimeData(QString::fromLatin1(other))));
    // A drag may come without mime data, so a null pointer has to be refused and not followed.
    QVERIFY(!CellDropEdit::accepts(nullptr));
    QVERIFY(FreeArea::carriesPanel(DragSource::makeMimeData(QStringLiteral("TPanel"))));
    QVERIFY(!FreeArea::carriesPanel(DragSource::makeMimeData(QStringLiteral("TStringGrid"))));

    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    f.trigger("N11");
    f.w->Form1->grid()->selectCell(0, 2);
    // A marker that no cell contains: if it survives the first drop, the panel's drag was refused,
    // and if it is replaced after the second, the grid's was taken.
    box("Edit1")->setText(QStringLiteral("keep"));
    dropOnPhoneBox(QStringLiteral("TPanel"));
    QCOMPARE(box("Edit1")->text(), QStringLiteral("keep"));
    dropOnPhoneBox(QStringLiteral("TStringGrid"));
    QCOMPARE(box("Edit1")->text(), QStringLiteral("80000000001"));
    QCOMPARE(box("Edit2")->text(), QString()); // a drop does not search
}

void ViewsTest::gridDragIsArmedByADoubleClick() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    // The model index (1, 1) lies one row below the first subscriber, which is grid row 2 once the
    // headings are counted.
    const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
    // A double click: press and release, then the second press arrives as the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(grid->dragMode(), StringGrid::DragMode::Automatic);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->Col(), 1);
    // A move over the window's free area disarms it.
    QTest::mouseMove(f.control("ClientArea"), QPoint(600, 250));
    QCOMPARE(grid->dragMode(), StringGrid::DragMode::Manual);
    // A cell picked with the keyboard disarms it too and shows the hint.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(grid->dragMode(), StringGrid::DragMode::Automatic);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->dragMode(), StringGrid::DragMode::Manual);
    auto* hint = f.control<QLabel>("Label5");
    QCOMPARE(hint->text(),
             QStringLiteral("Чтобы переместить выбраное значение сделайте двойной щелчок"));
    // The hint has to end to the left of the tool bar, so the long text is not allowed to run
    // under it.
    QVERIFY(hint->geometry().right() < f.control("ToolBar2")->geometry().left());
}

void ViewsTest::noDebtorsLeavesOnlyTheHeadings() {
    // The balances are 0, 5 and 45: an empty charge counts as zero, and neither a zero nor a
    // positive balance makes a debtor.
    writeFile("abonent",
              fileOf({debtor("1", "10", "10"), debtor("2", "", "5"), debtor("3", "5", "50")}));
    f.showMain();
    // Values are gathered inside the window and compared after it closes. A failing QCOMPARE
    // returns from the function it stands in, which inside the lambda would end only the lambda
    // and let the test run on.
    QStringList headings;
    QList<int> widths;
    QStringList rows;
    withDebtors([&] {
        StringGrid* g = debtorsGrid();
        for (int c = 0; c < 3; ++c) {
            headings << g->Cells(c, 0);
            widths << g->colWidth(c);
        }
        rows = debtorRows();
    });
    QCOMPARE(headings, (QStringList{QStringLiteral("Телефон абонента"), QStringLiteral("Остаток"),
                                    QStringLiteral("Активность")}));
    QCOMPARE(widths, (QList<int>{100, 50, 50}));
    QCOMPARE(rows, QStringList{});
}

void ViewsTest::debtorsAreListedLargestDebtFirstOnce() {
    // The balances are -5, 0, -30 and -1, so "22" is left out and the file order differs from the
    // order expected in the list.
    writeFile("abonent", fileOf({debtor("11", "10", "5"), debtor("22", "1", "1"),
                                 debtor("33", "30", "0", u"Выкл"), debtor("44", "7", "6")}));
    f.showMain();
    const QStringList expected{QStringLiteral("33|-30|Выкл"), QStringLiteral("11|-5|Вкл"),
                               QStringLiteral("44|-1|Вкл")};
    // The second showing proves that the list is built afresh and not added to: the count stays at
    // 4, the headings and three debtors.
    for (int showing = 0; showing < 2; ++showing) {
        QStringList rows;
        int rowCount = 0;
        withDebtors([&] {
            rows = debtorRows();
            rowCount = debtorsGrid()->RowCount();
        });
        QCOMPARE(rows, expected);
        QCOMPARE(rowCount, 4);
    }
}

void ViewsTest::switchingOffWritesOnlyTheActivity() {
    const auto records = std::vector<TAbonent>{debtor("11", "1", "5"), debtor("22", "10", "5"),
                                               debtor("33", "10", "0", u"Выкл")};
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    f.showMain();
    // What each switch-off left behind, seen while the window was still open.
    struct Seen {
        QStringList messages;
        std::string file;
        std::string activity;
        QStringList rows;
    };
    Seen first;
    Seen again;
    withDebtors([&] {
        // The largest debt first: "33" (-10), then "22" (-5); "11" owes nothing.
        debtorsGrid()->selectCell(0, 2); // "22"
        QTest::mouseClick(switchOffButton(), Qt::LeftButton);
        // record(1) is "22", the second in the file though also the second in the list only by
        // chance of the balances. The store in memory has to change along with the file.
        first = {f.messages, readFile("abonent"), f.store->record(1).Aktivnost.str(), debtorRows()};
        // A subscriber already off is written off again.
        debtorsGrid()->selectCell(0, 1);
        QTest::mouseClick(switchOffButton(), Qt::LeftButton);
        // Only the messages and the file are compared after the second click, so the other two
        // fields stay empty.
        again = {f.messages, readFile("abonent"), {}, {}};
    });
    QCOMPARE(first.messages, QStringList{QStringLiteral("Обслуживание абонента отключено")});
    // A record takes 76 bytes and its activity starts at byte 65, so for the second record that is
    // byte 141. Everything before it has to stay as it was.
    QCOMPARE(first.file.substr(0, 76 + 65), before.substr(0, 76 + 65));
    // The activity is stored as a length byte followed by its letters: here 4 and four letters,
    // five bytes in all, where the earlier value took four.
    QCOMPARE(first.file.substr(76 + 65, 5), std::string("\x04\xC2\xFB\xEA\xEB"));
    QCOMPARE(first.file.substr(76 + 70), before.substr(76 + 70));
    QCOMPARE(first.activity, cp(u"Выкл"));
    QCOMPARE(first.rows.size(), 2);
    QCOMPARE(first.rows[1], QStringLiteral("22|-5|Выкл")); // the open list shows it at once
    // Switching off someone already off still gives the message, so the count goes from one to
    // two.
    QCOMPARE(again.messages.size(), 2);
    // The first 152 bytes are the two records that the second click must not touch.
    QCOMPARE(again.file.substr(0, 152), first.file.substr(0, 152));

    QStringList rows;
    // Opens the window once more, to show that the new activity also holds when the list is built
    // again.
    withDebtors([&] { rows = debtorRows(); });
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1], QStringLiteral("22|-5|Выкл"));
}

// The debtor highlighted is switched on, whichever activity they had; only the activity is
// written, and the open list shows it at once.
void ViewsTest::switchingOnBesideTheSwitchOff() {
    // The balances are -5, -15 and -1, which puts "22" first, "11" second and "33" third. The
    // activity of "33" is neither of the two usual words, and switching on has to replace it all
    // the same.
    const auto records =
        std::vector<TAbonent>{debtor("11", "10", "5", u"Выкл"), debtor("22", "20", "5", u"Выкл"),
                              debtor("33", "1", "0", u"Откл")};
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    f.showMain();
    QStringList rows;
    std::string file;
    withDebtors([&] {
        debtorsGrid()->selectCell(0, 2); // "11" (-5), after "22" (-15)
        QTest::mouseClick(switchOnButton(), Qt::LeftButton);
        file = readFile("abonent");
        debtorsGrid()->selectCell(0, 3); // "33"
        QTest::mouseClick(switchOnButton(), Qt::LeftButton);
        rows = debtorRows();
    });
    QCOMPARE(f.messages, (QStringList{QStringLiteral("Обслуживание абонента включено"),
                                      QStringLiteral("Обслуживание абонента включено")}));
    QCOMPARE(file.substr(65, 4), std::string("\x03\xC2\xEA\xEB"));
    QCOMPARE(file.substr(0, 65), before.substr(0, 65));
    // The new value is a length byte and three letters, bytes 65 to 68. Byte 69 still holds the
    // last letter of the longer old value, since just the bytes of the new one are written.
    QCOMPARE(file.substr(69), before.substr(69));
    QCOMPARE(rows, (QStringList{"22|-15|Выкл", "11|-5|Вкл", "33|-1|Вкл"}));
    // "33" is the third record, so its activity starts at 2 * 76 + 65 = 217.
    QCOMPARE(readFile("abonent").substr(152 + 65, 4), std::string("\x03\xC2\xEA\xEB"));
}

// Two debtors with one phone, a payer with it too, and two debtors without one: the debtor
// highlighted is the one switched off, whatever the others share with it.
void ViewsTest::theHighlightedOfTwoEqualPhonesIsSwitchedOff() {
    // The balances are -5, 0, -5, 989, -2 and -3, so the list holds records 0, 2, 5 and 4 in that
    // order. A search by phone alone could not tell 0 from 2, or 5 from 4, and might hit the payer
    // at 3.
    const std::vector<TAbonent> records = {debtor("77", "10", "5"), debtor("88", "1", "1"),
                                           debtor("77", "10", "5"), debtor("77", "1", "990"),
                                           debtor("", "3", "1"),    debtor("", "4", "1")};
    const std::string on = "\x03\xC2\xEA\xEB";
    const std::string off = "\x04\xC2\xFB\xEA\xEB";
    struct Case {
        int row;      // in the debtors list
        int position; // in the data file
    } const cases[] = {{2, 2}, {1, 0}, {3, 5}, {4, 4}};
    for (const Case& c : cases) {
        // Each case starts from the untouched file and a new window, so the switch-off of the case
        // before does not count.
        writeFile("abonent", fileOf(records));
        f.restart();
        f.showMain();
        QStringList rows;
        withDebtors([&] {
            rows = debtorRows();
            // Column 1 is selected and not the phone, as it is the row that decides who is
            // switched off.
            debtorsGrid()->selectCell(1, c.row);
            QTest::mouseClick(switchOffButton(), Qt::LeftButton);
        });
        // The largest debt first; equal debts in file order.
        QCOMPARE(rows, (QStringList{"77|-5|Вкл", "77|-5|Вкл", "|-3|Вкл", "|-2|Вкл"}));
        const std::string after = readFile("abonent");
        // Looks at the activity of all six records, so a second record changed by mistake is
        // caught as well. Five bytes are compared for the one switched off and four for the rest,
        // the length byte included.
        for (int p = 0; p < 6; ++p)
            QCOMPARE(after.substr(static_cast<std::size_t>(p) * 76 + 65, p == c.position ? 5 : 4),
                     p == c.position ? off : on);
    }
}

void ViewsTest::anEmptyListSwitchesNobodyOff() {
    // The only subscriber owes nothing, so the list has no row to act on and the click has to end
    // in the request to choose a debtor.
    const std::string before = fileOf({debtor("11", "1", "1")});
    writeFile("abonent", before);
    f.showMain();
    withDebtors([&] { QTest::mouseClick(switchOffButton(), Qt::LeftButton); });
    QCOMPARE(readFile("abonent"), before);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Выберите должника в списке.")});
}

// However the window was left, it opens with the focus in its list: an Enter at once switches
// nobody off.
void ViewsTest::theListHasTheFocusAtEveryOpening() {
    const std::string before = fileOf({debtor("11", "10", "1"), debtor("22", "10", "2")});
    writeFile("abonent", before);
    f.showMain();
    // From the second pass on, the window was last left with the focus on the switch-off button,
    // so the opening itself has to bring it back to the list.
    for (int opening = 0; opening < 3; ++opening) {
        QWidget* focused = nullptr;
        withDebtors([&] {
            focused = QApplication::focusWidget();
            // Return and the Enter of the keypad are separate keys in Qt, so both are tried.
            QTest::keyClick(focused, Qt::Key_Return);
            QTest::keyClick(focused, Qt::Key_Enter);
            // Leaves the focus on the switch-off, as the operator might.
            switchOffButton()->setFocus();
        });
        QCOMPARE(focused, static_cast<QWidget*>(debtorsGrid()));
    }
    QCOMPARE(readFile("abonent"), before);
    QVERIFY(f.messages.isEmpty());
    // Tab goes down the buttons as they stand, top to bottom, and back to the list.
    QStringList order;
    withDebtors([&] {
        QWidget* w = QApplication::focusWidget();
        // Four steps pass the three buttons and come back to the list, which shows that the order
        // closes on itself.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(w, Qt::Key_Tab);
            w = QApplication::focusWidget();
            order << (w ? w->objectName() : QString());
        }
    });
    QCOMPARE(order, (QStringList{"Image3", "Image1", "Image2", "StringGrid1"}));
    // Ties the order of the names to the layout: the switch-on button really does stand above the
    // switch-off.
    QVERIFY(switchOnButton()->y() < switchOffButton()->y());
}

void ViewsTest::chartCountsServiceOnAndOff_data() {
    QTest::addColumn<QList<int>>("states"); // 1 on, 0 off, 2 something else
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("off");
    QTest::newRow("all on") << QList<int>{1, 1, 1} << 3 << 0;
    QTest::newRow("none") << QList<int>{} << 0 << 0;
    // Of the ten states six are on, three are off and one is neither, so the two counts add up to
    // nine.
    QTest::newRow("mixed") << QList<int>{1, 0, 2, 1, 0, 1, 1, 1, 0, 1} << 6 << 3;
}

void ViewsTest::chartCountsServiceOnAndOff() {
    QFETCH(QList<int>, states);
    QFETCH(int, on);
    QFETCH(int, off);
    std::vector<TAbonent> records;
    // State 2 is written as "вкл" with a small letter, so the count has to tell letter case apart
    // and put such a record in neither slice.
    for (int s : states)
        records.push_back(makeRecord(u"А", "1", "1", "1",
                                     s == 1   ? u"Вкл"
                                     : s == 0 ? u"Выкл"
                                              : u"вкл"));
    writeFile("abonent", fileOf(records));
    f.showMain();
    // A second showing has to give the same two slices with the same values; a chart that was not
    // emptied first would hold four slices or doubled counts.
    for (int showing = 0; showing < 2; ++showing) {
        f.trigger("ToolButton11");
        Pie3D* chart = child<Pie3D>(f.w->Grafic(), "Chart1");
        QCOMPARE(chart->count(), 2);
        QCOMPARE(chart->slice(0).label, QStringLiteral("Вкл. абоненты"));
        QCOMPARE(chart->slice(0).value, double(on));
        QCOMPARE(chart->slice(0).color, QColor(0, 128, 0));
        QCOMPARE(chart->slice(1).label, QStringLiteral("Выкл. абоненты"));
        QCOMPARE(chart->slice(1).value, double(off));
        QCOMPARE(chart->slice(1).color, QColor(255, 0, 0));
        // Closing is needed for the next trigger to count as a new showing.
        f.w->Grafic()->close();
    }
}

void ViewsTest::chartIsRecountedOnlyWhenShownAgain() {
    // Both are on, so the chart starts at 2. Only "11", with -5, is a debtor; "22" has paid 4 more
    // than was charged.
    writeFile("abonent", fileOf({debtor("11", "10", "5"), debtor("22", "1", "5")}));
    f.showMain();
    f.trigger("ToolButton11");
    Pie3D* chart = child<Pie3D>(f.w->Grafic(), "Chart1");
    QCOMPARE(chart->slice(0).value, 2.0);
    // No row is selected here: the list opens with its first debtor highlighted, so the click
    // switches "11" off.
    withDebtors([&] { QTest::mouseClick(switchOffButton(), Qt::LeftButton); });
    f.trigger("ToolButton11"); // already open: only raised
    // The chart still shows the old count although the data has changed, because raising an open
    // window does not count again.
    QCOMPARE(chart->slice(0).value, 2.0);
    f.w->Grafic()->close();
    f.trigger("ToolButton11");
    QCOMPARE(chart->slice(0).value, 1.0);
    QCOMPARE(chart->slice(1).value, 1.0);
    QCOMPARE(f.w->Grafic()->windowTitle(), QStringLiteral("График"));
    // The leading spaces are part of the title and are compared too.
    QCOMPARE(chart->title(), QStringLiteral("                 Соотношение количества "
                                            "включенных и выключенных абонентов"));
}

// The setup runs after the QApplication is created and before the test object, so it is done by
// the time the fixture inside ViewsTest is constructed. The .moc file is included below because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN_WRAPPER(ViewsTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_views.moc"
