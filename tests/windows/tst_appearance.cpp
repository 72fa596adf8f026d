// The appearance settings file, the colour and font commands and the shortcut panels.
#include "DragSource.h"
#include "FaultyFileSystem.h"
#include "Fonts.h"
#include "FreeArea.h"
#include "MemoryFileSystem.h"
#include "Panel.h"
#include "SettingsFile.h"
#include "StandardDialogs.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "UnitZastavka.h"
#include "VclColor.h"
#include "WindowFixture.h"
#include "WindowLook.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <cerrno>

namespace {

// What a surface shows of a look's stored values.
QColor shown(std::int32_t value) { return VclColor::toQColor(value, QApplication::palette()); }
QColor colorOf(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor fontColorOf(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
int pointsOf(const QWidget* w) { return Fonts::pointSize(w->font()); }

std::string le32(std::int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// The file a close writes in the design state, box clear.
std::string designFile() {
    return std::string("\x05\xC2\xFB\xEA\xEB\x2E", 6) + std::string(6, '\0') + "\xF0\xFB\xFF" +
           std::string(1, '\0') + le32(8) + le32(static_cast<std::int32_t>(0x80000008u)) +
           std::string(4, '\0') + le32(512) + le32(288) + le32(512) + le32(328) + le32(512) +
           le32(368);
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    QCheckBox* keepBox() { return f.control<QCheckBox>("CheckBox1"); }
    std::vector<QWidget*> surfaces() {
        return {f.control("ClientArea"), f.w->Editi(), f.w->Dolg(), f.w->Grafic()};
    }
    void closeMain() { f.w->Form1->close(); }

    // Whether the window's surface takes a drag of that class at that point.
    bool takesDrag(const QString& className, QPoint at) {
        std::unique_ptr<QMimeData> mime(DragSource::makeMimeData(className));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(f.control("ClientArea"), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(f.control("ClientArea"), &move);
        return move.isAccepted();
    }

private slots:
    void init() {
        f.setUp();
        writeFile("abonent", fileOf(numberedRecords(2)));
    }
    void cleanup() { f.tearDown(); }

    void firstCloseWritesTheDesignState();
    void tickedBoxRestoresTheAppearanceAtTheNextStart();
    void anOffMarkerIsReadButNotApplied();
    void theOldMarkersPeriodStaysBehind();
    void onlyTheFirst52BytesCount();
    void aShortFileFailsAtStartAndIsRepairedAtClose();
    void zeroValuesAreAppliedAsStored();
    void aFailedSaveOffersToTryAgainOrToCloseWithoutIt();
    void aSaveOnAReadOnlyDiskSaysWhy();
    void aSaveTriedAgainOnceTheDiskTakesItIsWritten();
    void colourCommand();
    void fontCommand();
    void theFontFaceIsNotKept();
    void panelsAreDroppedOnTheFreeArea();
    void aDialogMadeOnFirstUseLooksAsIfMadeAtStart();
};

void AppearanceTest::firstCloseWritesTheDesignState() {
    f.showMain();
    closeMain();
    QCOMPARE(readFile("NAstroiki"), designFile());
}

void AppearanceTest::tickedBoxRestoresTheAppearanceAtTheNextStart() {
    f.showMain();
    keepBox()->setChecked(true);
    ColorDialog::setNextAnswer(QColor(10, 20, 30));
    f.trigger("N27");
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSize(12);
    big.setItalic(true);
    FontDialog::setNextAnswer(FontDialog::Answer{big, 0x0000FF});
    f.trigger("N28");
    emit f.control<FreeArea>("ClientArea")->panelDropped(f.control("Panel4"), QPoint(100, 120));
    closeMain();
    const std::string bytes = readFile("NAstroiki");
    QCOMPARE(bytes.substr(0, 12), std::string("\x04\xC2\xEA\xEB\x2E", 5) + std::string(7, '\0'));
    QCOMPARE(bytes.substr(12, 4), le32(0x1E140A));
    QCOMPARE(bytes.substr(16, 4), le32(12));
    QCOMPARE(bytes.substr(20, 4), le32(0xFF));
    QCOMPARE(bytes[24], char(2)); // italic
    QCOMPARE(bytes.substr(36, 8), le32(100) + le32(120));

    f.restart();
    f.showMain();
    QVERIFY(keepBox()->isChecked());
    for (QWidget* w : surfaces()) {
        QCOMPARE(colorOf(w), QColor(10, 20, 30));
        QCOMPARE(pointsOf(w), 12);
        QCOMPARE(w->font().pixelSize(), 16);
        QCOMPARE(fontColorOf(w), QColor(255, 0, 0));
        QVERIFY(w->font().italic());
    }
    for (QWidget* p : {f.control("Panel1"), f.control("Panel3")})
        QCOMPARE(p->palette().color(QPalette::Window), QColor(10, 20, 30));
    QCOMPARE(f.control("Panel4")->pos(), QPoint(100, 120));
    QCOMPARE(colorOf(f.control("Panel2")), shown(VclColor::clBtnFace));
}

void AppearanceTest::anOffMarkerIsReadButNotApplied() {
    std::string file = designFile();
    file.replace(12, 4, le32(0x123456));
    file.replace(28, 4, le32(5));
    writeFile("NAstroiki", file);
    f.showMain();
    QVERIFY(!keepBox()->isChecked());
    QCOMPARE(colorOf(f.control("ClientArea")), shown(16776176));
    QCOMPARE(f.control("Panel3")->pos(), QPoint(512, 288));
    closeMain();
    QCOMPARE(readFile("NAstroiki"), designFile());
}

void AppearanceTest::theOldMarkersPeriodStaysBehind() {
    writeFile("NAstroiki", designFile());
    f.showMain();
    keepBox()->setChecked(true);
    closeMain();
    QCOMPARE(readFile("NAstroiki").substr(0, 7), std::string("\x04\xC2\xEA\xEB\x2E\x2E\x00", 7));
    f.restart();
    f.showMain();
    QVERIFY(keepBox()->isChecked());
}

void AppearanceTest::onlyTheFirst52BytesCount() {
    std::string file = designFile();
    file.replace(0, 6, std::string("\x04\xC2\xEA\xEB\x2E\x00", 6));
    file.replace(12, 4, le32(0x00FF00));
    writeFile("NAstroiki", file + "trailing bytes");
    f.showMain();
    QCOMPARE(colorOf(f.control("ClientArea")), shown(0x00FF00));
    QVERIFY(f.messages.isEmpty());
    closeMain();
    QCOMPARE(readFile("NAstroiki").size(), std::size_t(52));
}

void AppearanceTest::aShortFileFailsAtStartAndIsRepairedAtClose() {
    for (const std::string& shortFile : {std::string(), designFile().substr(0, 30)}) {
        writeFile("NAstroiki", shortFile);
        f.restart();
        f.messages.clear();
        f.w->Form1->Show();
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral(
                     "Не удалось прочитать файл настроек «NAstroiki».\nRead beyond end of file")});
        QVERIFY(f.control<QMenu>("N1")->menuAction()->isVisible());
        QVERIFY(!f.control("Panel1")->isVisible());
        QVERIFY(!keepBox()->isChecked());
        // Uncovered, the window has what lifting the cover gives: the grid's shortcut menu and
        // the status line with its counts.
        QVERIFY(f.w->Form1->findChild<QMenu*>(QStringLiteral("PopupMenu2")));
        QVERIFY(f.w->Form1->statusBar()->isVisible());
        QTRY_VERIFY2(
            f.control<QLabel>("CountsNote")->text().startsWith(QStringLiteral("Абонентов:")),
            qPrintable(f.control<QLabel>("CountsNote")->text()));
        closeMain();
        QCOMPARE(readFile("NAstroiki").size(), std::size_t(52));
    }
}

void AppearanceTest::zeroValuesAreAppliedAsStored() {
    writeFile("NAstroiki", std::string("\x04\xC2\xEA\xEB\x2E", 5) + std::string(47, '\0'));
    f.showMain();
    for (QWidget* w : surfaces()) {
        QCOMPARE(colorOf(w), QColor(0, 0, 0));
        QCOMPARE(fontColorOf(w), QColor(0, 0, 0));
        QCOMPARE(WindowLook::styleOf(w->font()), std::uint8_t(0));
        QCOMPARE(w->font().pixelSize(), Fonts::design().pixelSize()); // still drawable
    }
    for (QWidget* p : {f.control("Panel3"), f.control("Panel4"), f.control("Panel5")})
        QCOMPARE(p->pos(), QPoint(0, 0));
    closeMain();
    QCOMPARE(readFile("NAstroiki"), std::string("\x04\xC2\xEA\xEB\x2E", 5) + std::string(47, '\0'));
}

void AppearanceTest::aFailedSaveOffersToTryAgainOrToCloseWithoutIt() {
    const std::string before = std::string("\x05\xC2\xFB\xEA\xEB\x2E", 6) + std::string(46, '\x11');
    writeFile("NAstroiki", before);
    f.showMain();
    QSignalSpy ended(f.w->Zastavka.get(), &TZastavka::programEnded);
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.failAt(FaultyFileSystem::Write, 1, ENOSPC);
    fs.failFromThenOn();
    // Tried again, then left.
    MessageBox::answerNextQuestion(true);
    closeMain();
    QCOMPARE(f.messages.size(), 2);
    for (const QString& asked : f.messages) {
        QVERIFY2(asked.startsWith(QStringLiteral("Не удалось сохранить файл настроек «NAstroiki»."
                                                 "\nDisk full\n\n")),
                 qPrintable(asked));
        QVERIFY(asked.endsWith(QStringLiteral("закрыть программу без них?")));
    }
    QCOMPARE(ended.count(), 1);
    // The old settings are still there, whole.
    QCOMPARE(readFile("NAstroiki"), before);
    QVERIFY(!QFile::exists(QStringLiteral("NAstroiki.new")));
}

// On a read-only disk the question says so, not only the run-time's «access denied».
void AppearanceTest::aSaveOnAReadOnlyDiskSaysWhy() {
    writeFile("NAstroiki", designFile());
    f.showMain();
    MemoryFileSystem fs;
    fs.put("NAstroiki", designFile());
    fs.setReadOnly(true);
    ScopedFileSystem use(fs);
    MessageBox::answerNextQuestion(false);
    closeMain();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QStringLiteral("диск подключён только для чтения")),
             qPrintable(f.messages[0]));
    QCOMPARE(fs.bytes("NAstroiki"), designFile());
}

void AppearanceTest::aSaveTriedAgainOnceTheDiskTakesItIsWritten() {
    f.showMain();
    keepBox()->setChecked(true);
    QSignalSpy ended(f.w->Zastavka.get(), &TZastavka::programEnded);
    FaultyFileSystem fs;
    ScopedFileSystem use(fs);
    fs.failAt(FaultyFileSystem::Write, 1, ENOSPC); // once
    MessageBox::answerNextQuestion(true);
    closeMain();
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(readFile("NAstroiki").substr(0, 5), std::string("\x04\xC2\xEA\xEB\x2E", 5));
}

void AppearanceTest::colourCommand() {
    f.showMain();
    ColorDialog::setNextAnswer(std::nullopt);
    f.control<QAction>("N27")->trigger();
    QCOMPARE(ColorDialog::lastOpenedOn(), 0); // black before the first choice
    QCOMPARE(colorOf(f.control("ClientArea")), shown(16776176));
    QCOMPARE(colorOf(f.w->Editi()), shown(VclColor::clBtnFace));

    ColorDialog::setNextAnswer(QColor(200, 100, 50));
    f.control<QAction>("N27")->trigger();
    for (QWidget* w : surfaces())
        QCOMPARE(w->palette().color(QPalette::Window), QColor(200, 100, 50));
    for (QWidget* p : {f.control("Panel3"), f.control("Panel4"), f.control("Panel5")})
        QCOMPARE(p->palette().color(QPalette::Window), QColor(200, 100, 50));
    QCOMPARE(colorOf(f.control("Panel2")), shown(VclColor::clBtnFace));
    QVERIFY(f.w->Podwerd()->palette().color(QPalette::Window) != QColor(200, 100, 50));
    ColorDialog::setNextAnswer(std::nullopt);
    f.control<QAction>("N27")->trigger();
    QCOMPARE(ColorDialog::lastOpenedOn(), 0x3264C8); // opens on the colour chosen last
}

void AppearanceTest::fontCommand() {
    f.showMain();
    const QFont before = f.w->Editi()->font();
    FontDialog::setNextAnswer(std::nullopt);
    f.control<QAction>("N28")->trigger();
    QCOMPARE(f.w->Editi()->font(), before);

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(10);
    chosen.setBold(true);
    chosen.setUnderline(true);
    FontDialog::setNextAnswer(FontDialog::Answer{chosen, 0x008000});
    f.control<QAction>("N28")->trigger();
    for (QWidget* w : surfaces()) {
        QCOMPARE(w->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(w->font().pixelSize(), 13);
        QCOMPARE(WindowLook::styleOf(w->font()), std::uint8_t(1 | 4));
        QCOMPARE(w->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    }
    // Controls that take their window's font follow it, colour included.
    QCOMPARE(child<QWidget>(f.w->Editi(), "Label1")->font().family(),
             QStringLiteral("DejaVu Serif"));
    for (QWidget* w :
         {f.control("Edit2"), f.control("StringGrid1"), child<QWidget>(f.w->Editi(), "Edit1")}) {
        QCOMPARE(w->palette().color(QPalette::Text), QColor(0, 128, 0));
        QCOMPARE(w->font().family(), QStringLiteral("DejaVu Serif"));
    }
    QVERIFY(f.w->Podwerd()->font().family() != QStringLiteral("DejaVu Serif"));
}

void AppearanceTest::theFontFaceIsNotKept() {
    f.showMain();
    keepBox()->setChecked(true);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(10);
    chosen.setBold(true);
    FontDialog::setNextAnswer(FontDialog::Answer{chosen, VclColor::clWindowText});
    f.trigger("N28");
    closeMain();
    f.restart();
    f.showMain();
    for (QWidget* w : surfaces()) {
        QCOMPARE(w->font().family(), Fonts::design().family());
        QCOMPARE(pointsOf(w), 10);
        QVERIFY(w->font().bold());
    }
}

void AppearanceTest::panelsAreDroppedOnTheFreeArea() {
    f.showMain();
    QVERIFY(!takesDrag(QStringLiteral("TStringGrid"), QPoint(600, 460)));
    QVERIFY(!takesDrag(QStringLiteral("TPanel"), QPoint(100, 100))); // over the grid
    QVERIFY(takesDrag(QStringLiteral("TPanel"), QPoint(600, 460)));
    // The drop puts the panel's top-left corner where the pointer is, even past the edge.
    emit f.control<FreeArea>("ClientArea")->panelDropped(f.control("Panel5"), QPoint(700, 500));
    QCOMPARE(f.control("Panel5")->geometry(), QRect(700, 500, 137, 41));
}

QTEST_MAIN_WRAPPER(AppearanceTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_appearance.moc"

void AppearanceTest::aDialogMadeOnFirstUseLooksAsIfMadeAtStart() {
    f.showMain();
    // Nothing but the splash and the main window is made at start.
    QVERIFY(f.w->Form1->findChildren<QDialog*>().isEmpty());
    ColorDialog::setNextAnswer(QColor(10, 20, 30));
    f.control<QAction>("N27")->trigger();
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSize(12);
    big.setBold(true);
    FontDialog::setNextAnswer(FontDialog::Answer{big, 0x0000FF});
    f.control<QAction>("N28")->trigger();
    for (QWidget* w : {static_cast<QWidget*>(f.w->Editi()), static_cast<QWidget*>(f.w->Dolg()),
                       static_cast<QWidget*>(f.w->Grafic())}) {
        QCOMPARE(colorOf(w), QColor(10, 20, 30));
        QCOMPARE(pointsOf(w), 12);
        QCOMPARE(fontColorOf(w), QColor(255, 0, 0));
        QCOMPARE(WindowLook::styleOf(w->font()), FontStyle::Bold);
        QCOMPARE(w->font(), f.control("ClientArea")->font());
    }
    // The confirmation window keeps its own look, as it always did.
    QVERIFY(f.w->Podwerd()->palette().color(QPalette::Window) != QColor(10, 20, 30));
}
