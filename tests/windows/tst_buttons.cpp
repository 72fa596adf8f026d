// The image buttons: their pictures on hover, press and release, and where they are restored;
// each picture decoded once, and picture files that change or go while the program runs.
#include "DesignPictures.h"
#include "PictureImage.h"
#include "StringGrid.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowFixture.h"

#include <QBuffer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <chrono>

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

    void aPictureShowingAlreadyIsNotReadAgain();
    void aPictureFileGoneIsReportedOnceAndPickedUpWhenBack();
    void aPictureShownAgainIsTheOneDecodedBefore();
    void aPictureFileChangedOnDiskIsPickedUp();
    void buttonsShowingOnePictureShareItsDecode();
    void theProgramIconDrawsAsItsFile();
    void theToolBarsIconsDrawAsTheirFiles();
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

// Through the window, as the pointer does: the press shows the pressed picture, the release the
// normal one, and the window's shortcut menu opens after the release, as it does over the rest
// of the window, so that it cannot take the release from the image.
void ButtonsTest::aRightClickChangesPicturesButRunsNothing() {
    f.showMain();
    f.uncover();
    PictureImage* image = button("Image3");
    QWindow* window = f.w->Form1->windowHandle();
    const QPoint at = image->mapTo(f.w->Form1.get(), QPoint(5, 5));
    QTest::mousePress(window, Qt::RightButton, {}, at);
    QCOMPARE(file(image), QStringLiteral("image/button24.jpg"));
    QVERIFY(!f.w->Form1->PopupMenu1()->isVisible());
    QTest::mouseRelease(window, Qt::RightButton, {}, at);
    QCOMPARE(file(image), QStringLiteral("image/button22.jpg"));
    QTRY_VERIFY(f.w->Form1->PopupMenu1()->isVisible());
    f.w->Form1->PopupMenu1()->close();
    QVERIFY(!f.control("Panel2")->isVisible());
}

void ButtonsTest::panelsAndDialogsRestoreTheirButtons() {
    f.w->Form1->Show(); // under the cover
    QVERIFY(QTest::qWaitForWindowExposed(f.w->Form1.get()));
    hover(button("Image1"), QPoint(5, 5));
    QCOMPARE(file(button("Image1")), QStringLiteral("image/button29.jpg"));
    hover(f.control("Panel1"), QPoint(20, 20));
    QCOMPARE(file(button("Image1")), QStringLiteral("image/button28.jpg"));
    f.uncover();

    f.trigger("N11");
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
    f.trigger("N12");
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
        f.trigger("N6");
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
    // One report, of the first picture asked for: the start button's, pressed to leave the cover.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QStringLiteral("image/button")));
    QCOMPARE(button("Image3")->picture(), design);
    QCOMPARE(file(button("Image3")), QString());
}

namespace {
const char kHover[] = "image/button23.jpg"; // Image3's hover picture

// The offscreen platform drops a move to where the pointer is already (a test before may have
// left it over the button): the pointer goes to the free area first.
void hoverFromAway(WindowFixture& f, PictureImage* image) {
    QTest::mouseMove(f.w->Form1->windowHandle(),
                     f.control("ClientArea")->mapTo(f.w->Form1.get(), QPoint(610, 480)));
    QTest::mouseMove(f.w->Form1->windowHandle(), image->mapTo(f.w->Form1.get(), QPoint(4, 4)));
    QCOMPARE(image->pictureFile(), QString::fromLatin1(kHover));
}

void putBackTheBuiltPicture(const char* name) {
    std::filesystem::copy_file(std::filesystem::path(TELSTATION_RUNFILES) / name, name,
                               std::filesystem::copy_options::overwrite_existing);
}
} // namespace

void ButtonsTest::aPictureShowingAlreadyIsNotReadAgain() {
    f.showMain();
    PictureImage* image = button("Image3");
    hoverFromAway(f, image);
    const QImage hovered = image->picture();
    QVERIFY(std::filesystem::remove(kHover));
    // Its file is gone, but the moves that follow ask for the picture the button shows.
    hover(image, QPoint(6, 6));
    hover(image, QPoint(7, 7));
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(image->picture(), hovered);
    QCOMPARE(file(image), QString::fromLatin1(kHover));
}

void ButtonsTest::aPictureFileGoneIsReportedOnceAndPickedUpWhenBack() {
    f.showMain();
    PictureImage* image = button("Image3");
    hoverFromAway(f, image); // decoded and kept
    hover(f.control("ClientArea"), QPoint(600, 470));
    const QImage normal = image->picture();
    QVERIFY(std::filesystem::remove(kHover));
    for (int i = 0; i < 3; ++i) {
        hover(image, QPoint(5, 5 + i));
        hover(f.control("ClientArea"), QPoint(600, 460 + i));
    }
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages.first().contains(QString::fromLatin1(kHover)));
    QCOMPARE(image->picture(), normal); // the button keeps the picture it has
    QCOMPARE(file(image), QStringLiteral("image/button22.jpg"));

    putBackTheBuiltPicture(kHover);
    hover(image, QPoint(5, 5));
    QCOMPARE(file(image), QString::fromLatin1(kHover));
    QCOMPARE(image->picture(), loadPictureFile(QString::fromLatin1(kHover)));
    QCOMPARE(f.messages.size(), 1);
}

void ButtonsTest::aPictureShownAgainIsTheOneDecodedBefore() {
    f.showMain();
    PictureImage* image = button("Image3");
    hoverFromAway(f, image);
    const qint64 hovered = image->picture().cacheKey();
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(5, 5));
    const qint64 pressed = image->picture().cacheKey();
    QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(5, 5));
    const qint64 normal = image->picture().cacheKey();
    QCOMPARE(QSet<qint64>({hovered, pressed, normal}).size(), 3);

    hover(image, QPoint(6, 6));
    QCOMPARE(image->picture().cacheKey(), hovered);
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(6, 6));
    QCOMPARE(image->picture().cacheKey(), pressed);
    QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(6, 6));
    QCOMPARE(image->picture().cacheKey(), normal);
}

void ButtonsTest::aPictureFileChangedOnDiskIsPickedUp() {
    namespace fs = std::filesystem;
    f.showMain();
    PictureImage* image = button("Image3");
    hoverFromAway(f, image);
    const QImage built = image->picture();
    hover(f.control("ClientArea"), QPoint(600, 470));

    // Another picture written over the same file at the same length (the bytes after a JPEG's
    // end are never read): only the file's time tells the change.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "JPG"));
    const auto length = static_cast<qsizetype>(fs::file_size(kHover));
    QVERIFY(bytes.size() < length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    const fs::file_time_type time = fs::last_write_time(kHover);
    {
        QFile same(QString::fromLatin1(kHover));
        QVERIFY(same.open(QIODevice::ReadWrite));
        QCOMPARE(same.write(bytes), length);
    }
    fs::last_write_time(kHover, time + std::chrono::seconds(1));
    hover(image, QPoint(5, 5));
    QCOMPARE(image->picture().size(), QSize(8, 8));
    QCOMPARE(image->picture(), loadPictureFile(QString::fromLatin1(kHover)));

    // The built picture back as a new file renamed over it, with the same length and time as
    // the one it replaces.
    hover(f.control("ClientArea"), QPoint(600, 470));
    fs::copy_file(fs::path(TELSTATION_RUNFILES) / kHover, "image/new.jpg");
    QCOMPARE(fs::file_size("image/new.jpg"), static_cast<std::uintmax_t>(length));
    fs::last_write_time("image/new.jpg", fs::last_write_time(kHover));
    fs::rename("image/new.jpg", kHover);
    hover(image, QPoint(5, 5));
    QCOMPARE(image->picture(), built);
    QVERIFY(f.messages.isEmpty());
}

void ButtonsTest::buttonsShowingOnePictureShareItsDecode() {
    // The OK buttons of three dialogs show the one design picture, decoded once.
    PictureImage* oks[] = {child<PictureImage>(f.w->Editi(), "Image1"),
                           child<PictureImage>(f.w->Dolg(), "Image2"),
                           child<PictureImage>(f.w->Podwerd(), "Image2")};
    QVERIFY(!oks[0]->picture().isNull());
    for (PictureImage* ok : oks)
        QCOMPARE(ok->picture().cacheKey(), oks[0]->picture().cacheKey());
    // And the picture files they load.
    ButtonPictures::load(oks[0], ButtonPictures::kOk.hover);
    ButtonPictures::load(oks[1], ButtonPictures::kOk.hover);
    QCOMPARE(file(oks[1]), QString::fromLatin1(ButtonPictures::kOk.hover));
    QCOMPARE(oks[1]->picture().cacheKey(), oks[0]->picture().cacheKey());
}

void ButtonsTest::theProgramIconDrawsAsItsFile() {
    // Decoded when first asked for, it gives what Qt gives from the file.
    const QIcon icon = DesignPictures::appIcon();
    const QIcon file(QStringLiteral(":/") + QLatin1String(PictureNames::kAppIcon));
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), file.availableSizes());
    QVERIFY(!file.availableSizes().isEmpty());
    for (const int size : {16, 32, 64})
        QCOMPARE(icon.pixmap(size).toImage(), file.pixmap(size).toImage());
    QCOMPARE(f.w->Form1->windowIcon().pixmap(32).toImage(), file.pixmap(32).toImage());
}

// Each tool button shows the icon drawn for its command, read from the compiled-in file when the
// tool bar first draws it.
void ButtonsTest::theToolBarsIconsDrawAsTheirFiles() {
    const struct {
        const char* action;
        const char* file;
    } icons[] = {{"ToolButton8", "open"},   {"ToolButton9", "load"},   {"ToolButton1", "add"},
                 {"ToolButton2", "edit"},   {"ToolButton3", "delete"}, {"ToolButton5", "debtors"},
                 {"ToolButton6", "lookup"}, {"ToolButton11", "chart"}, {"ToolButton7", "guide"},
                 {"ToolButton10", "exit"}};
    f.showMain();
    for (const auto& i : icons) {
        const QIcon file(QStringLiteral(":/icons/%1.png").arg(QLatin1String(i.file)));
        QVERIFY(!file.availableSizes().isEmpty());
        const QIcon shown = f.control<QAction>(i.action)->icon();
        QVERIFY2(!shown.isNull(), i.action);
        QCOMPARE(shown.availableSizes(), file.availableSizes());
        for (const int size : {16, 32})
            QCOMPARE(shown.pixmap(size).toImage(), file.pixmap(size).toImage());
    }
    // What the tool bars draw is what the file's icon draws.
    int drawn = 0;
    for (QToolButton* button : f.w->Form1->findChildren<QToolButton*>()) {
        QAction* action = button->defaultAction();
        const auto* i = std::find_if(std::begin(icons), std::end(icons), [&](const auto& named) {
            return action && action->objectName() == QLatin1String(named.action);
        });
        if (i == std::end(icons))
            continue;
        const QImage shown = button->grab().toImage();
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(i->file))));
        QCOMPARE(shown, button->grab().toImage());
        ++drawn;
    }
    QCOMPARE(drawn, int(std::size(icons)));
}

QTEST_MAIN_WRAPPER(ButtonsTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_buttons.moc"
