// The image buttons: their pictures on hover, press and release, and where they are restored.
#include "PictureImage.h"
#include "StringGrid.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "WindowFixture.h"

#include <QWindow>
#include <QtTest>

class ButtonsTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    PictureImage* button(const char* name,
                         std::source_location where = std::source_location::current()) {
        return f.control<PictureImage>(name, where);
    }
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
    hover(button("Image3"), QPoint(10, 10));
    QCOMPARE(file(button("Image3")), QStringLiteral("image/button23.jpg"));
    hover(f.control("Panel3"), QPoint(3, 3)); // the panel's frame around the image
    QCOMPARE(file(button("Image3")), QStringLiteral("image/button23.jpg"));
    hover(f.control<StringGrid>("StringGrid1")->viewport(), QPoint(20, 40)); // a control: nothing
    QCOMPARE(file(button("Image3")), QStringLiteral("image/button23.jpg"));
    hover(f.control("ClientArea"), QPoint(600, 470));
    QCOMPARE(file(button("Image3")), QStringLiteral("image/button22.jpg"));
    QCOMPARE(file(button("Image4")), QStringLiteral("image/button25.jpg"));
    QCOMPARE(file(button("Image5")), QStringLiteral("image/button1C.jpg"));
    QVERIFY(!button("Image3")->picture().isNull());
    QVERIFY(f.messages.isEmpty());
}

void ButtonsTest::pressShowsPressedAndReleaseNormal() {
    f.showMain();
    PictureImage* image = button("Image4");
    // Through the window, as the pointer does, so that moves follow the held button.
    QWindow* window = f.w->Form1->windowHandle();
    auto at = [&](QWidget* w, QPoint p) { return w->mapTo(f.w->Form1.get(), p); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(image, QPoint(5, 5)));
    QCOMPARE(file(image), QStringLiteral("image/button27.jpg"));
    // While the button is held, moves belong to the image wherever the pointer is.
    QTest::mouseMove(window, at(f.control("ClientArea"), QPoint(600, 470)));
    QCOMPARE(file(image), QStringLiteral("image/button26.jpg"));
    QTest::mouseMove(window, at(image, QPoint(6, 6)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(image, QPoint(6, 6)));
    QCOMPARE(file(image), QStringLiteral("image/button25.jpg"));
    QVERIFY(f.w->Grafic()->isVisible()); // the click opened the chart
}

void ButtonsTest::aRightClickChangesPicturesButRunsNothing() {
    f.showMain();
    PictureImage* image = button("Image3");
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(file(image), QStringLiteral("image/button24.jpg"));
    QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(file(image), QStringLiteral("image/button22.jpg"));
    QVERIFY(!f.control("Panel2")->isVisible());
}

void ButtonsTest::panelsAndDialogsRestoreTheirButtons() {
    f.w->Form1->Show(); // under the cover
    QVERIFY(QTest::qWaitForWindowExposed(f.w->Form1.get()));
    hover(button("Image1"), QPoint(5, 5));
    QCOMPARE(file(button("Image1")), QStringLiteral("image/button29.jpg"));
    hover(f.control("Panel1"), QPoint(20, 20));
    QCOMPARE(file(button("Image1")), QStringLiteral("image/button28.jpg"));
    f.w->Form1->Image1Click();

    f.w->Form1->N11Click();
    hover(button("Image2"), QPoint(5, 5));
    QCOMPARE(file(button("Image2")), QStringLiteral("image/button12.jpg"));
    hover(f.control("Panel2"), QPoint(300, 140));
    QCOMPARE(file(button("Image2")), QStringLiteral("image/button13.jpg"));

    // The pictures seen while the debtors window is up, compared once it is closed.
    QStringList seen;
    ModalAnswer answer(f.w->Dolg(), [&] {
        PictureImage* switchOff = child<PictureImage>(f.w->Dolg(), "Image1");
        PictureImage* close = child<PictureImage>(f.w->Dolg(), "Image2");
        hover(switchOff, QPoint(5, 5));
        hover(close, QPoint(5, 5));
        seen << file(switchOff) << file(close);
        hover(f.w->Dolg(), QPoint(300, 250));
        seen << file(switchOff) << file(close);
        f.w->Dolg()->close();
    });
    f.w->Form1->N12Click();
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("image/button8.jpg"), QStringLiteral("image/button3.jpg"),
                       QStringLiteral("image/button14.jpg"), QStringLiteral("image/button2.jpg")}));
}

void ButtonsTest::theOkButtonIsNormalAtTheNextOpening() {
    f.showMain();
    QStringList seen; // the OK picture on hover, then away from it
    {
        ModalAnswer answer(f.w->Editi(), [&] {
            PictureImage* ok = child<PictureImage>(f.w->Editi(), "Image1");
            hover(ok, QPoint(5, 5));
            seen << file(ok);
            hover(f.w->Editi(), QPoint(300, 20));
            seen << file(ok);
            hover(ok, QPoint(5, 5));
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(5, 5));
        });
        f.w->Form1->N6Click();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("image/button3.jpg"),
                                QStringLiteral("image/button2.jpg")}));
    QVERIFY(!f.w->Editi()->isVisible());
    QCOMPARE(file(child<PictureImage>(f.w->Editi(), "Image1")),
             QStringLiteral("image/button2.jpg"));
}

void ButtonsTest::aMissingPictureFolderIsReportedOnce() {
    std::filesystem::remove_all("image");
    f.showMain();
    const QImage design = button("Image3")->picture();
    QVERIFY(!design.isNull());
    for (int i = 0; i < 3; ++i) {
        hover(f.control("ClientArea"), QPoint(600, 460 + i));
        hover(button("Image3"), QPoint(5, 5 + i));
    }
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QStringLiteral("image/button22.jpg")));
    QCOMPARE(button("Image3")->picture(), design);
    QCOMPARE(file(button("Image3")), QString());
}

QTEST_MAIN_WRAPPER(ButtonsTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_buttons.moc"
