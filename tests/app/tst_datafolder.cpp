// The working folder the program chooses at start, and where it finds its run-time files.
#include "ButtonPictures.h"
#include "DataFolder.h"
#include "MessageBox.h"
#include "PictureImage.h"
#include "RunFiles.h"
#include "TempDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Parent folders are made first because QFile creates the file but not the folders above it. A
// failed QVERIFY or QCOMPARE here returns from this helper only: the failure is recorded, yet the
// calling test goes on.
void makeFile(const QString& path, const QByteArray& bytes = "x") {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A small BMP picture of the given size.
QByteArray bmp(int width, int height) {
    // Encoded into memory, so a test can write the bytes wherever it needs a picture whose size it
    // will recognise.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// QtTest runs init() and cleanup() around every test function and around every data row of
// locate(), so each starts with fresh folders, its own environment values and an empty message
// list. A new test may change the environment variables set in init() without restoring them, but
// other process-wide state has to be put back in cleanup().
class DataFolderTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> working_;
    std::unique_ptr<QTemporaryDir> outside_; // the data home and the installed folders
    // Filled through the pointer given to MessageBox::setSink, so the tests can count and read
    // what the program would tell the operator.
    QStringList messages_;

    // Path of a name under outside_; it creates nothing. Valid only between init() and cleanup().
    QString outside(const QString& name) const { return outside_->filePath(name); }

private slots:
    // The application name is the last part of the data home and of the XDG folders that the tests
    // expect, as in share/telstation and fresh/share/telstation.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("telstation")); }
    void init() {
        working_ = std::make_unique<TempDir>();
        outside_ = std::make_unique<QTemporaryDir>();
        QVERIFY(outside_->isValid());
        // Nothing of this machine's own data folders takes part.
        qputenv("XDG_DATA_HOME", outside("home").toUtf8());
        // The first entry, "none", is never created, so a lookup has to pass over a missing folder
        // and go on to "share".
        qputenv("XDG_DATA_DIRS", (outside("none") + ':' + outside("share")).toUtf8());
        // locate() and other tests set this variable for the whole process; left in place, it
        // would lead the next test to another test's folder.
        qunsetenv(DataFolder::kDataDirVariable);
        messages_.clear();
        // The sink points at a member of this object, so cleanup() takes it away again.
        MessageBox::setSink(&messages_);
        // A picture already reported is not reported again until this reset, so without it a
        // failure in an earlier test could silence one expected here.
        ButtonPictures::resetReports();
    }
    void cleanup() {
        // Resolver and sink are static state that outlives a test; emptying both keeps one test's
        // folders and message list out of the next.
        RunFiles::setResolver({});
        MessageBox::setSink(nullptr);
        working_.reset();
        outside_.reset();
    }

    void locate_data();
    void locate();
    void withoutTheArgumentTheProgramStaysWhereItWasStarted();
    void theArgumentMakesAndEntersTheDataHome();
    void aDataHomeThatCannotBeMadeIsReported();
    void picturesComeFromTheWorkingFolderOrTheInstalledOne();
    void aMissingInstalledPictureIsReportedByName();
};

// Each row says which of the three places hold the name and which one must win. Going down the
// rows, the winning place is taken away, so each row shows the next one in the order: working
// folder, named folder, XDG folders, nothing.
void DataFolderTest::locate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inWorking");
    QTest::addColumn<bool>("inNamedFolder");
    QTest::addColumn<bool>("inXdg");
    QTest::addColumn<QString>("expected");

    const QString file = QStringLiteral("image/button2.jpg");
    QTest::newRow("the working folder's copy first") << file << true << true << true << "working";
    QTest::newRow("the named data folder before the XDG ones")
        << file << false << true << true << "named";
    QTest::newRow("the XDG data folders, in order") << file << false << false << true << "xdg";
    // A name may stand for a folder, so the lookup must not accept plain files only.
    QTest::newRow("a folder as well as a file")
        << QStringLiteral("Image1") << false << false << true << "xdg";
    // With no copy anywhere the name comes back unchanged, which leaves it relative to the working
    // folder.
    QTest::newRow("nowhere: the name as the program knows it")
        << file << false << false << false << "working";
}

void DataFolderTest::locate() {
    QFETCH(QString, name);
    QFETCH(bool, inWorking);
    QFETCH(bool, inNamedFolder);
    QFETCH(bool, inXdg);
    QFETCH(QString, expected);

    // The named folder holds the files directly, while an XDG folder holds them under the
    // application name: named/image/button2.jpg against share/telstation/image/button2.jpg.
    const QString named = outside(QStringLiteral("named/") + name);
    const QString xdg = outside(QStringLiteral("share/telstation/") + name);
    // Image1 has to exist as a folder, so it gets a file inside it: share/telstation/Image1/1.bmp
    // makes share/telstation/Image1 findable.
    auto place = [&](bool wanted, const QString& path) {
        if (wanted)
            makeFile(name == QLatin1String("Image1") ? path + QStringLiteral("/1.bmp") : path);
    };
    place(inWorking, name);
    place(inNamedFolder, named);
    place(inXdg, xdg);
    // Set in every row, also where nothing was placed in the named folder; there the folder does
    // not exist and the lookup has to continue past it.
    qputenv(DataFolder::kDataDirVariable, outside(QStringLiteral("named")).toUtf8());

    const QString want = expected == QLatin1String("working") ? name
                         : expected == QLatin1String("named") ? named
                                                              : xdg;
    // Compared as cleaned text, which ignores doubled separators and needs no file on disk, as in
    // the row where the name is nowhere.
    QCOMPARE(QDir::cleanPath(DataFolder::locate(name)), QDir::cleanPath(want));
}

void DataFolderTest::withoutTheArgumentTheProgramStaysWhereItWasStarted() {
    const QString started = QDir::currentPath();
    // An unknown argument must count the same as none: setUp succeeds without changing folder.
    QVERIFY(DataFolder::setUp({QStringLiteral("telstation"), QStringLiteral("--other")}));
    QCOMPARE(QDir::currentPath(), started);
    // XDG_DATA_HOME names this folder, so its absence shows that setUp did not create the data
    // home unasked.
    QVERIFY(!QFileInfo::exists(outside(QStringLiteral("home"))));
    QVERIFY(messages_.isEmpty());
}

void DataFolderTest::theArgumentMakesAndEntersTheDataHome() {
    // Neither the data home nor its parent exists yet: a first start on a fresh account.
    qputenv("XDG_DATA_HOME", outside(QStringLiteral("fresh/share")).toUtf8());
    // The installed files named relative to the folder the program is started in.
    makeFile(QStringLiteral("built/help/h.rtf"));
    // Made absolute before setUp changes the current folder; afterwards the same relative name
    // would point into the data home.
    const QString built = QDir::current().absoluteFilePath(QStringLiteral("built/help/h.rtf"));
    // Relative on purpose: setUp has to resolve it against the starting folder, or the installed
    // files would be lost once the data home is entered.
    qputenv(DataFolder::kDataDirVariable, "built");

    QVERIFY(DataFolder::setUp(
        {QStringLiteral("telstation"), QString::fromLatin1(DataFolder::kDataHomeArgument)}));
    const QString home = outside(QStringLiteral("fresh/share/telstation"));
    QVERIFY(QFileInfo(home).isDir());
    // The canonical form is compared because the temporary folder may be reached through a
    // symbolic link, which the current path shows resolved.
    QCOMPARE(QDir::currentPath(), QDir(home).canonicalPath());
    // canonicalFilePath() is empty for a file that does not exist, so a path that leads nowhere
    // cannot equal the file made above.
    QCOMPARE(QFileInfo(RunFiles::path(QStringLiteral("help/h.rtf"))).canonicalFilePath(),
             QFileInfo(built).canonicalFilePath());
    QVERIFY(messages_.isEmpty());
}

void DataFolderTest::aDataHomeThatCannotBeMadeIsReported() {
    // A file where the data home's parent should be.
    makeFile(outside(QStringLiteral("blocked")));
    // A folder cannot be created beneath a regular file, so making blocked/telstation fails
    // whatever rights the test runs with.
    qputenv("XDG_DATA_HOME", outside(QStringLiteral("blocked")).toUtf8());
    const QString started = QDir::currentPath();
    QVERIFY(!DataFolder::setUp(
        {QStringLiteral("telstation"), QString::fromLatin1(DataFolder::kDataHomeArgument)}));
    // After a failure the program must still stand where it was started, with one message and no
    // more.
    QCOMPARE(QDir::currentPath(), started);
    QCOMPARE(messages_.size(), 1);
    // The message has to name the full folder that could not be made, not just the variable's
    // value.
    QVERIFY2(messages_[0].startsWith(QStringLiteral("Не удалось создать папку данных ")) &&
                 messages_[0].contains(outside(QStringLiteral("blocked/telstation"))),
             qPrintable(messages_[0]));
}

void DataFolderTest::picturesComeFromTheWorkingFolderOrTheInstalledOne() {
    // The build's own run-time files play the installed folder here.
    qputenv(DataFolder::kDataDirVariable, TELSTATION_RUNFILES);
    QVERIFY(DataFolder::setUp({QStringLiteral("telstation")}));

    // The working folder has no pictures: the splash frame and the button picture are the
    // installed ones.
    PictureImage image;
    image.loadFromFile(QStringLiteral("Image1/1.bmp"));
    // Both sides are converted to one format because QImage counts pictures of different formats
    // as unequal even when their pixels agree.
    QCOMPARE(image.picture().convertToFormat(QImage::Format_RGB888),
             QImage(QStringLiteral(TELSTATION_RUNFILES "/Image1/1.bmp"))
                 .convertToFormat(QImage::Format_RGB888));
    ButtonPictures::load(&image, ButtonPictures::kOk.normal);
    // A picture that could not be loaded would have left a message, so an empty list means the
    // button picture was found.
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    // The image keeps the name the program asked for, not the path where the file was found.
    QCOMPARE(image.pictureFile(), QLatin1String(ButtonPictures::kOk.normal));

    // The working folder's own copy takes the place of the installed one.
    makeFile(QStringLiteral("Image1/1.bmp"), bmp(7, 3));
    // The same name is loaded a second time, so the result also shows that the place found earlier
    // is not remembered. The 7 by 3 size identifies the generated picture.
    image.loadFromFile(QStringLiteral("Image1/1.bmp"));
    QCOMPARE(image.picture().size(), QSize(7, 3));
}

void DataFolderTest::aMissingInstalledPictureIsReportedByName() {
    // The installed folder has the picture folder but not the pictures asked for: each missing
    // file is its own problem, named as the program knows it.
    QVERIFY(QDir().mkpath(outside(QStringLiteral("share/telstation/image"))));
    QVERIFY(DataFolder::setUp({QStringLiteral("telstation")}));
    PictureImage image;
    ButtonPictures::load(&image, ButtonPictures::kOk.normal);
    ButtonPictures::load(&image, ButtonPictures::kOk.hover);
    ButtonPictures::load(&image, ButtonPictures::kOk.hover);
    // Three loads fail but only two files are involved: the second failure of the hover picture
    // adds no message.
    QCOMPARE(messages_.size(), 2);
    QVERIFY2(messages_[0].contains(QLatin1String(ButtonPictures::kOk.normal)),
             qPrintable(messages_[0]));
    QVERIFY2(messages_[1].contains(QLatin1String(ButtonPictures::kOk.hover)),
             qPrintable(messages_[1]));

    // With no picture folder anywhere, its pictures are one problem.
    QVERIFY(QDir(outside(QStringLiteral("share"))).removeRecursively());
    // Both pictures have been reported already; without the reset their silence would be mistaken
    // for grouping.
    ButtonPictures::resetReports();
    messages_.clear();
    ButtonPictures::load(&image, ButtonPictures::kOk.normal);
    ButtonPictures::load(&image, ButtonPictures::kOk.hover);
    // The same two pictures gave two messages while their folder existed; without the folder they
    // share one.
    QCOMPARE(messages_.size(), 1);
}

QTEST_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
