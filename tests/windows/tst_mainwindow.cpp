// The main window: its layout, show sequence, cover, selection and close sequence; the splash.
#include "DragSource.h"
#include "MaskEdit.h"
#include "PictureImage.h"
#include "StringGrid.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitZastavka.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Row 0 is the heading row, data row r the model's row r - 1.
void clickCell(StringGrid* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton) {
    const QRect r = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), button, {}, r.center());
}

// Counts the events of one type that reach an object.
class EventCount : public QObject {
public:
    EventCount(QObject* target, QEvent::Type type) : type_(type) {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == type_;
        return false;
    }

private:
    QEvent::Type type_;
};

bool menusVisible(TForm1* f) {
    int shown = 0;
    for (const char* menu : {"N1", "N5", "N26", "N9"})
        shown += child<QMenu>(f, menu)->menuAction()->isVisible();
    if (shown != 0 && shown != 4)
        qFatal("the four menus are neither all shown nor all hidden");
    return shown == 4;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    // The cover that hides the main window until "Начать работу" is pressed.
    QWidget* cover() { return f.control("Panel1"); }
    PictureImage* splashImage() { return child<PictureImage>(f.w->Zastavka.get(), "Image1"); }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void showWritesHeadingsAndWidths();
    void missingDataFileGivesMessageAndCover();
    void coverButtonBringsBackTheMenus();
    void failingShowLeavesMenusAndNoCover();
    void selectingACellRecordsIt();
    void rightClickMovesNothing();
    void anEmptyListHasNoSelectionAndTheCommandsSaySo();
    void splashClickBeforeFirstTickShowsMainWindow();
    void theFirstFrameShowsFromTheFirstPaint();
    void the156thTickSwitches();
    void missingFramesAreReportedOnce();
    void closingEndsTheProgramWithChartOpen();
    void aHundredThousandSubscribersAreAllShown();
    void theWindowsContextMenuOpensEverywhereElse();
    void panelsAndTheArmedGridStartDrags();
};

void MainWindowTest::controlsStandWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(408, 488, 137, 17);
    QTest::newRow("Panel3") << "Panel3" << QRect(512, 288, 137, 41);
    QTest::newRow("Panel4") << "Panel4" << QRect(512, 328, 137, 41);
    QTest::newRow("Panel5") << "Panel5" << QRect(512, 368, 137, 41);
    QTest::newRow("Image3") << "Image3" << QRect(8, 8, 121, 25);
    QTest::newRow("StringGrid1") << "StringGrid1" << QRect(0, 32, 401, 473);
    QTest::newRow("ControlBar1") << "ControlBar1" << QRect(0, 0, 729, 33);
    QTest::newRow("ToolBar1") << "ToolBar1" << QRect(75, 2, 152, 22);
    QTest::newRow("ToolBar2") << "ToolBar2" << QRect(675, 2, 48, 22);
    QTest::newRow("ToolBar3") << "ToolBar3" << QRect(11, 2, 49, 22);
    QTest::newRow("Panel2") << "Panel2" << QRect(400, 32, 329, 193);
    QTest::newRow("Edit1") << "Edit1" << QRect(16, 8, 121, 21);
    QTest::newRow("Image2") << "Image2" << QRect(192, 152, 97, 25);
}

void MainWindowTest::controlsStandWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QCOMPARE(f.control(name)->geometry(), rect);
}

void MainWindowTest::showWritesHeadingsAndWidths() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.w->Form1->Show();
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(grid->Cells(0, 0), QStringLiteral("Телефон абонента"));
    QCOMPARE(grid->Cells(1, 0), QStringLiteral("Cумма за МТР"));
    QCOMPARE(grid->Cells(1, 0).at(0), QChar(u'C')); // Latin, not Cyrillic
    QCOMPARE(grid->Cells(2, 0), QStringLiteral("Остаток"));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid->colWidth(c), 120);
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->Cells(2, 2), QStringLiteral("90"));
    QCOMPARE(f.w->Form1->windowTitle(), QStringLiteral("Телефонная станция"));
    QVERIFY(f.messages.isEmpty());
}

void MainWindowTest::missingDataFileGivesMessageAndCover() {
    f.w->Form1->Show();
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Файла данных не существует добавьте первого абонента")});
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(grid->RowCount(), 1);
    QCOMPARE(grid->Cells(0, 0), QStringLiteral("Телефон абонента"));
    QCOMPARE(grid->Cells(0, 1), QString());
    QVERIFY(!menusVisible(f.w->Form1.get()));
    QWidget* panel = cover();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), f.control("ClientArea")->rect());
    // The cover lies above everything but the lookup panel.
    QVERIFY(f.control("ClientArea")->childAt(200, 200) == panel);
}

void MainWindowTest::coverButtonBringsBackTheMenus() {
    f.w->Form1->Show();
    QTest::mouseClick(f.control<PictureImage>("Image1"), Qt::LeftButton);
    QVERIFY(menusVisible(f.w->Form1.get()));
    QVERIFY(!cover()->isVisible());
}

void MainWindowTest::failingShowLeavesMenusAndNoCover() {
    writeFile("abonent", fileOf({makeRecord(u"А", "1", "5z", "10", u"Вкл")}));
    f.w->Form1->Show();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Файл данных «abonent» прочитан не весь")),
             qPrintable(f.messages[0]));
    QVERIFY(f.messages[0].endsWith(QStringLiteral("\n'5z' is not a valid integer value")));
    QVERIFY(f.w->Form1->isVisible());
    QVERIFY(menusVisible(f.w->Form1.get()));
    QVERIFY(!cover()->isVisible());
}

void MainWindowTest::selectingACellRecordsIt() {
    writeFile("abonent", fileOf(numberedRecords(6)));
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(grid->Row(), 1); // the first subscriber, until another is picked
    clickCell(grid, 2, 5);
    QCOMPARE(grid->Col(), 2);
    QCOMPARE(grid->Row(), 5);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->Row(), 4);
    // The heading row is fixed: the keyboard stops at row 1 and a click on a heading selects
    // nothing.
    clickCell(grid, 0, 1);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(1) + 10, 10));
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 0);
    // It stays at the top whatever is scrolled.
    grid->scrollToBottom();
    QVERIFY(grid->horizontalHeader()->isVisible());
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Телефон абонента"));
    // The subscriber the commands act on is the one highlighted.
    clickCell(grid, 1, 4);
    QTest::keyClick(grid, Qt::Key_Down);
    ModalAnswer answer(f.w->Editi(), [&] {
        QCOMPARE(child<QLineEdit>(f.w->Editi(), "Edit1")->text(), QStringLiteral("Абонент"));
        QCOMPARE(child<MaskEdit>(f.w->Editi(), "MaskEdit3")->maskText(),
                 QStringLiteral("80000000004"));
        f.w->Editi()->reject();
    });
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(answer.answered());
}

void MainWindowTest::rightClickMovesNothing() {
    writeFile("abonent", fileOf(numberedRecords(6)));
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    clickCell(grid, 1, 2);
    clickCell(grid, 2, 5, Qt::RightButton);
    const QPoint at = grid->visualRect(grid->model()->index(4, 2)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menuEvent);
    QVERIFY(f.w->Form1->PopupMenu2()->isVisible());
    f.w->Form1->PopupMenu2()->close();
    QCOMPARE(grid->Col(), 1);
    QCOMPARE(grid->Row(), 2);
}

// With no subscriber there is no row and nothing selected; the commands that need one say so
// and change nothing.
void MainWindowTest::anEmptyListHasNoSelectionAndTheCommandsSaySo() {
    writeFile("abonent", "");
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(grid->RowCount(), 1);
    QCOMPARE(grid->Row(), 0);
    QVERIFY(grid->horizontalHeader()->isVisible());
    clickCell(grid, 1, 1);
    for (const char* command : {"N7", "N8", "N23"}) {
        f.messages.clear();
        NoModal none;
        f.trigger(command);
        QCOMPARE(f.messages, QStringList{QStringLiteral("Выберите абонента в списке.")});
    }
    QCOMPARE(readFile("abonent"), std::string());
}

void MainWindowTest::splashClickBeforeFirstTickShowsMainWindow() {
    writeFile("abonent", fileOf(numberedRecords(1)));
    f.w->Zastavka->Timer1.start(); // running from creation, as at a real start
    f.w->start();
    TZastavka* splash = f.w->Zastavka.get();
    QVERIFY(splash->isVisible());
    QVERIFY(splash->Timer1.isActive());
    // Clicked before its first paint: no frame is decoded at all.
    QTest::mouseClick(splashImage(), Qt::LeftButton);
    QVERIFY(f.w->Form1->isVisible());
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1.isActive());
    QCOMPARE(splash->Kadr, 0);
    QCoreApplication::processEvents();
    QVERIFY(splashImage()->picture().isNull());
    QCOMPARE(splashImage()->pictureFile(), QString());
}

void MainWindowTest::theFirstFrameShowsFromTheFirstPaint() {
    writeFile("abonent", fileOf(numberedRecords(1)));
    const EventCount paints(splashImage(), QEvent::Paint);
    f.w->start();
    TZastavka* splash = f.w->Zastavka.get();
    QVERIFY(splashImage()->picture().isNull()); // nothing decoded before the window shows
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QTRY_VERIFY(paints.count > 0);
    QCoreApplication::processEvents();
    // The first paint showed the frame, and nothing asked for a second one.
    QCOMPARE(paints.count, 1);
    QCOMPARE(splashImage()->pictureFile(), QStringLiteral("Image1/1.bmp"));
    // What the window shows, inside the focus frame the control draws over its picture.
    const QImage shown = splash->screen()->grabWindow(splash->winId()).toImage();
    const QRect inside = QRect(QPoint(), shown.size()).adjusted(4, 4, -4, -4);
    QCOMPARE(
        shown.copy(inside).convertToFormat(QImage::Format_RGB32),
        QImage(QStringLiteral("Image1/1.bmp")).copy(inside).convertToFormat(QImage::Format_RGB32));
    // The first tick finds its frame showing.
    const qint64 decoded = splashImage()->picture().cacheKey();
    splash->Timer1Timer();
    QCOMPARE(splash->Kadr, 1);
    QCOMPARE(splashImage()->picture().cacheKey(), decoded);
    splash->Timer1Timer();
    QCOMPARE(splashImage()->pictureFile(), QStringLiteral("Image1/2.bmp"));
    QVERIFY(f.messages.isEmpty());
}

void MainWindowTest::the156thTickSwitches() {
    writeFile("abonent", fileOf(numberedRecords(1)));
    f.w->Zastavka->Timer1.start();
    f.w->start();
    TZastavka* splash = f.w->Zastavka.get();
    splash->Timer1Timer();
    QCOMPARE(splash->Kadr, 1);
    QCOMPARE(splashImage()->pictureFile(), QStringLiteral("Image1/1.bmp"));
    QVERIFY(!f.w->Form1->isVisible());
    splash->Kadr = 154;
    splash->Timer1Timer();
    QVERIFY(!f.w->Form1->isVisible());
    splash->Timer1Timer();
    QCOMPARE(splash->Kadr, 156);
    QCOMPARE(splashImage()->pictureFile(), QStringLiteral("Image1/156.bmp"));
    QVERIFY(f.w->Form1->isVisible());
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1.isActive());
    QVERIFY(f.messages.isEmpty());
}

void MainWindowTest::missingFramesAreReportedOnce() {
    std::filesystem::remove_all("Image1");
    writeFile("abonent", "");
    f.w->start();
    TZastavka* splash = f.w->Zastavka.get();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCoreApplication::processEvents();
    QVERIFY(
        f.messages.isEmpty()); // not the first paint: the first tick reports, on the splash shown
    for (int i = 0; i < 3; ++i)
        splash->Timer1Timer();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QStringLiteral("Image1/1.bmp")));
    splash->Kadr = 155;
    splash->Timer1Timer(); // the 156th tick switches even without its frame
    QVERIFY(f.w->Form1->isVisible());
    QCOMPARE(f.messages.size(), 1);
}

void MainWindowTest::closingEndsTheProgramWithChartOpen() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    QSignalSpy ended(f.w->Zastavka.get(), &TZastavka::programEnded);
    f.w->Zastavka->show();
    QTest::mouseClick(splashImage(), Qt::LeftButton);
    f.trigger("ToolButton11");
    QVERIFY(f.w->Grafic()->isVisible());
    f.control<QAction>("N4")->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!f.w->Form1->isVisible());
    QVERIFY(std::filesystem::exists("NAstroiki")); // the settings were saved first
}

void MainWindowTest::aHundredThousandSubscribersAreAllShown() {
    constexpr int n = 100000;
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += bytesOf(makeRecord(u"А", std::to_string(70000000000LL + i), "5", "3", u"Вкл"));
    writeFile("abonent", bytes);
    f.showMain();
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(grid->RowCount(), n + 1);
    QCOMPARE(grid->Cells(0, n), QStringLiteral("70000099999"));
    QCOMPARE(grid->Cells(2, n), QStringLiteral("-2"));
    grid->selectCell(1, n);
    QCOMPARE(grid->Row(), n);
    QVERIFY(grid->visualRect(grid->model()->index(n - 1, 1)).intersects(grid->viewport()->rect()));
}

void MainWindowTest::theWindowsContextMenuOpensEverywhereElse() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.w->Form1->Show(); // the cover lies over the window
    for (QWidget* target : {cover(), f.control("ClientArea"),
                            static_cast<QWidget*>(f.control<QCheckBox>("CheckBox1"))}) {
        const QPoint at(5, 5);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &e);
        QVERIFY2(f.w->Form1->PopupMenu1()->isVisible(), qPrintable(target->objectName()));
        f.w->Form1->PopupMenu1()->close();
    }
    QStringList items;
    for (QAction* a : f.w->Form1->PopupMenu1()->actions())
        items << shownCaption(a->text());
    QCOMPARE(items, (QStringList{QStringLiteral("Файл"), QStringLiteral("Редактирование"),
                                 QStringLiteral("Абоненты должники"),
                                 QStringLiteral("Справка по абоненту")}));
}

void MainWindowTest::panelsAndTheArmedGridStartDrags() {
    writeFile("abonent", fileOf(numberedRecords(3)));
    f.showMain();
    QList<QPair<QWidget*, QString>> drags;
    DragSource::setRecorder([&](QWidget* source, const QString& cls) {
        drags.append({source, cls});
    });
    auto* shortcuts = f.control("Panel3");
    QTest::mousePress(shortcuts, Qt::LeftButton, {}, QPoint(3, 3)); // the frame
    QTest::mouseRelease(shortcuts, Qt::LeftButton, {}, QPoint(3, 3));
    // The picture: a click, no drag.
    QTest::mouseClick(f.control<PictureImage>("Image3"), Qt::LeftButton);
    QTest::mousePress(f.control("Panel4"), Qt::RightButton, {}, QPoint(3, 3));
    StringGrid* grid = f.w->Form1->grid();
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell); // not armed: selects
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    grid->setDragMode(StringGrid::DragMode::Automatic);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
    DragSource::setRecorder(nullptr);
    QCOMPARE(drags.size(), 2);
    QCOMPARE(drags[0].first, static_cast<QWidget*>(shortcuts));
    QCOMPARE(drags[0].second, QStringLiteral("TPanel"));
    QCOMPARE(drags[1].first, static_cast<QWidget*>(grid));
    QCOMPARE(drags[1].second, QStringLiteral("TStringGrid"));
}

QTEST_MAIN_WRAPPER(MainWindowTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_mainwindow.moc"
