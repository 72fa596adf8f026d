// The image buttons: their pictures on hover, press and release, and where they are restored.
#include "PictureImage.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "WindowFixture.h"
#include "ui_Unit1.h"
#include "ui_UnitDolg.h"
#include "ui_UnitEdit.h"

#include <QWindow>
#include <QtTest>

class ButtonsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    Ui::TForm1* ui() { return f.w->Form1->ui(); }
    static QString file(const PictureImage* image) { return image->pictureFile(); }

    // Moves the pointer over a widget through its own window (the offscreen platform would
    // give the move to the first window under the point, not the topmost one).
    static void hover(QWidget* w, QPoint p) {
        QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), p));
    }

private slots:
    void init() {
        f.setUp();
        writeFile("abonent", fileOf(numberedRecords(2)));
    }
    void cleanup() { f.tearDown(); }

    void hoverStaysUntilAFreeAreaRestoresIt();
    void pressShowsPressedAndReleaseNormal();
    void aRightClickChangesPicturesButRunsNothing();
    void panelsAndDialogsRestoreTheirButtons();
    void theOkButtonIsNormalAtTheNextOpening();
    void aMissingPictureFolderIsReportedOnce();
};

void ButtonsTest::hoverStaysUntilAFreeAreaRestoresIt() {
    f.showMain();
    hover(ui()->Image3, QPoint(10, 10));
    QCOMPARE(file(ui()->Image3), QStringLiteral("image/button23.jpg"));
    hover(ui()->Panel3, QPoint(3, 3)); // the panel's frame around the image
    QCOMPARE(file(ui()->Image3), QStringLiteral("image/button23.jpg"));
    hover(ui()->StringGrid1->viewport(), QPoint(20, 40)); // a control: nothing
    QCOMPARE(file(ui()->Image3), QStringLiteral("image/button23.jpg"));
    hover(ui()->ClientArea, QPoint(600, 470));
    QCOMPARE(file(ui()->Image3), QStringLiteral("image/button22.jpg"));
    QCOMPARE(file(ui()->Image4), QStringLiteral("image/button25.jpg"));
    QCOMPARE(file(ui()->Image5), QStringLiteral("image/button1C.jpg"));
    QVERIFY(!ui()->Image3->picture().isNull());
    QVERIFY(f.messages.isEmpty());
}

void ButtonsTest::pressShowsPressedAndReleaseNormal() {
    f.showMain();
    PictureImage* image = ui()->Image4;
    // Through the window, as the pointer does, so that moves follow the held button.
    QWindow* window = f.w->Form1->windowHandle();
    auto at = [&](QWidget* w, QPoint p) { return w->mapTo(f.w->Form1.get(), p); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(image, QPoint(5, 5)));
    QCOMPARE(file(image), QStringLiteral("image/button27.jpg"));
    // While the button is held, moves belong to the image wherever the pointer is.
    QTest::mouseMove(window, at(ui()->ClientArea, QPoint(600, 470)));
    QCOMPARE(file(image), QStringLiteral("image/button26.jpg"));
    QTest::mouseMove(window, at(image, QPoint(6, 6)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(image, QPoint(6, 6)));
    QCOMPARE(file(image), QStringLiteral("image/button25.jpg"));
    QVERIFY(f.w->Grafic->isVisible()); // the click opened the chart
}

void ButtonsTest::aRightClickChangesPicturesButRunsNothing() {
    f.showMain();
    PictureImage* image = ui()->Image3;
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(file(image), QStringLiteral("image/button24.jpg"));
    QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(file(image), QStringLiteral("image/button22.jpg"));
    QVERIFY(!ui()->Panel2->isVisible());
}

void ButtonsTest::panelsAndDialogsRestoreTheirButtons() {
    f.w->Form1->Show(); // under the cover
    QVERIFY(QTest::qWaitForWindowExposed(f.w->Form1.get()));
    hover(ui()->Image1, QPoint(5, 5));
    QCOMPARE(file(ui()->Image1), QStringLiteral("image/button29.jpg"));
    hover(ui()->Panel1, QPoint(20, 20));
    QCOMPARE(file(ui()->Image1), QStringLiteral("image/button28.jpg"));
    f.w->Form1->Image1Click();

    f.w->Form1->showLookupPanel();
    hover(ui()->Image2, QPoint(5, 5));
    QCOMPARE(file(ui()->Image2), QStringLiteral("image/button12.jpg"));
    hover(ui()->Panel2, QPoint(300, 140));
    QCOMPARE(file(ui()->Image2), QStringLiteral("image/button13.jpg"));

    ModalAnswer answer(f.w->Dolg, [this] {
        auto* d = f.w->Dolg->ui();
        hover(d->Image1, QPoint(5, 5));
        hover(d->Image2, QPoint(5, 5));
        QCOMPARE(file(d->Image1), QStringLiteral("image/button8.jpg"));
        QCOMPARE(file(d->Image2), QStringLiteral("image/button3.jpg"));
        hover(f.w->Dolg, QPoint(300, 250));
        QCOMPARE(file(d->Image1), QStringLiteral("image/button14.jpg"));
        QCOMPARE(file(d->Image2), QStringLiteral("image/button2.jpg"));
        f.w->Dolg->close();
    });
    f.w->Form1->showDebtors();
}

void ButtonsTest::theOkButtonIsNormalAtTheNextOpening() {
    f.showMain();
    {
        ModalAnswer answer(f.w->Editi, [this] {
            PictureImage* ok = f.w->Editi->ui()->Image1;
            hover(ok, QPoint(5, 5));
            QCOMPARE(file(ok), QStringLiteral("image/button3.jpg"));
            hover(f.w->Editi, QPoint(300, 20));
            QCOMPARE(file(ok), QStringLiteral("image/button2.jpg"));
            hover(ok, QPoint(5, 5));
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(5, 5));
        });
        f.w->Form1->newSubscriber();
    }
    QVERIFY(!f.w->Editi->isVisible());
    QCOMPARE(file(f.w->Editi->ui()->Image1), QStringLiteral("image/button2.jpg"));
}

void ButtonsTest::aMissingPictureFolderIsReportedOnce() {
    std::filesystem::remove_all("image");
    f.showMain();
    const QImage design = ui()->Image3->picture();
    QVERIFY(!design.isNull());
    for (int i = 0; i < 3; ++i) {
        hover(ui()->ClientArea, QPoint(600, 460 + i));
        hover(ui()->Image3, QPoint(5, 5 + i));
    }
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QStringLiteral("image/button22.jpg")));
    QCOMPARE(ui()->Image3->picture(), design);
    QCOMPARE(file(ui()->Image3), QString());
}

QTEST_MAIN_WRAPPER(ButtonsTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_buttons.moc"
