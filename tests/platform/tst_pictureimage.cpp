// Pictures from files: JPEG through libjpeg, other formats through Qt, and what the operator is
// told when a file is missing, damaged or cut short.
#include "Errors.h"
#include "JpegImage.h"
#include "PictureImage.h"
#include "Rle8Writer.h"
#include "RunFiles.h"
#include "TempDir.h"
#include "Text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtTest>

#include <cstring>
#include <functional>

namespace {

// A picture the build drew for the program, as the program reads it.
const QString kGoodJpeg = QStringLiteral(TELSTATION_RUNFILES "/image/button22.jpg");
const QString kGoodBmp = QStringLiteral(TELSTATION_RUNFILES "/Image1/1.bmp");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The operator's text of the AppError that `call` throws; empty when it throws nothing.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return fromCp(e.what());
    }
    return {};
}

// The largest difference of a colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

class PictureImageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> dir;

private slots:
    void init() { dir = std::make_unique<TempDir>(); }
    void cleanup() {
        RunFiles::setResolver({});
        dir.reset();
    }

    void aGoodJpegDecodesAsQtDecodesIt();
    void bitmapsReadAsQtReadsThem_data();
    void bitmapsReadAsQtReadsThem();
    void badPictureFilesAreReportedByName_data();
    void badPictureFilesAreReportedByName();
    void aFailedLoadKeepsThePictureShown();
    void runTimeNamesAreLookedUpWhereRunFilesSays();
    void aPictureFromASourceIsDecodedWhenFirstDrawnOrAskedFor();
};

void PictureImageTest::aGoodJpegDecodesAsQtDecodesIt() {
    const QImage ours = decodeJpegFile(kGoodJpeg);
    QImageReader qt(kGoodJpeg);
    const QImage reference = qt.read();
    QVERIFY2(!reference.isNull(), qPrintable(qt.errorString()));
    QCOMPARE(ours.size(), reference.size());
    QVERIFY(!ours.isNull());
    // Both are libjpeg underneath; only the rounding of the colour conversion may differ.
    QVERIFY(largestDifference(ours, reference) <= 2);
    // The extension picks the decoder, in any letter case.
    QVERIFY(QFile::copy(kGoodJpeg, QStringLiteral("COPY.JPEG")));
    QCOMPARE(loadPictureFile(QStringLiteral("COPY.JPEG")), ours);
}

namespace {

// A picture of at most 256 colours as an 8-bit run-length coded bitmap, as the splash frames
// are stored; `first` goes into the stream before the writer's own.
QByteArray runLengthCoded(const QImage& picture, const QByteArray& first = {}) {
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> colours = indexed.colorTable();
    const std::vector<std::uint32_t> palette(colours.begin(), colours.end());
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < indexed.height(); ++y)
        indices.insert(indices.end(), indexed.constScanLine(y),
                       indexed.constScanLine(y) + indexed.width());
    const std::vector<std::uint8_t> bytes =
        writeRle8Bitmap(indexed.width(), indexed.height(), palette, indices);
    QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    file.insert(54 + 4 * qsizetype(palette.size()), first);
    return file;
}

} // namespace

// The splash frames' kinds of bitmap (8 bits run-length coded, and 24 bits uncompressed as they
// were stored before) have a reader of their own; every bitmap, of those kinds or not, reads as
// Qt's reader reads it, or is refused as Qt refuses it.
void PictureImageTest::bitmapsReadAsQtReadsThem_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("picture"); // what it shows, where the row knows it
    // The rows held whole, from the bottom (-1: all); Qt leaves the rest as it finds memory.
    QTest::addColumn<int>("wholeRows");
    QTest::addColumn<bool>("ownReader"); // read by the program's reader rather than Qt's

    QImage odd(5, 3, QImage::Format_RGB32); // rows of 15 bytes, padded to 16
    for (int y = 0; y < odd.height(); ++y)
        for (int x = 0; x < odd.width(); ++x)
            odd.setPixel(x, y, qRgb(40 * x + 1, 80 * y + 2, 7 * x * y + 3));
    QByteArray bottomUp;
    QBuffer buffer(&bottomUp);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && odd.save(&buffer, "BMP"));
    QCOMPARE(quint8(bottomUp[28]), quint8(24));
    // The same rows stored top-down, as a negative height says.
    const int offset = 54, stride = 16;
    QByteArray topDown = bottomUp;
    for (int row = 0; row < 3; ++row)
        topDown.replace(offset + row * stride, stride,
                        bottomUp.mid(offset + (2 - row) * stride, stride));
    const qint32 negative = -3;
    std::memcpy(topDown.data() + 22, &negative, 4);
    QByteArray palette;
    QBuffer paletteBuffer(&palette);
    QVERIFY(paletteBuffer.open(QIODevice::WriteOnly) &&
            odd.convertToFormat(QImage::Format_Indexed8).save(&paletteBuffer, "BMP"));
    QByteArray frame24;
    QBuffer frameBuffer(&frame24);
    QVERIFY(frameBuffer.open(QIODevice::WriteOnly) &&
            QImage(kGoodBmp).convertToFormat(QImage::Format_RGB888).save(&frameBuffer, "BMP"));
    QCOMPARE(quint8(frame24[28]), quint8(24));
    const QByteArray frame = bytesOf(kGoodBmp);
    QCOMPARE(quint8(frame[28]), quint8(8));
    QCOMPARE(quint8(frame[30]), quint8(1)); // BI_RLE8

    QTest::newRow("a splash frame") << frame << QImage() << -1 << true;
    QTest::newRow("a splash frame in 24 bits") << frame24 << QImage() << -1 << true;
    QTest::newRow("odd width") << bottomUp << odd << -1 << true;
    QTest::newRow("top-down") << topDown << odd << -1 << true;
    QTest::newRow("run-length coded, odd width") << runLengthCoded(odd) << odd << -1 << true;
    // A position delta that moves nothing leaves no pixel unset, but only Qt reads deltas.
    QTest::newRow("run-length coded, with a delta")
        << runLengthCoded(odd, QByteArray("\0\2\0\0", 4)) << odd << -1 << false;
    QTest::newRow("a palette") << palette << QImage() << -1 << false;
    QTest::newRow("cut short in the pixels") << bottomUp.chopped(20) << odd << 1 << false;
}

void PictureImageTest::bitmapsReadAsQtReadsThem() {
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, picture);
    QFETCH(int, wholeRows);
    QFETCH(bool, ownReader);
    writeBytes(QStringLiteral("picture.bmp"), bytes);
    const QImage reference = QImageReader(QStringLiteral("picture.bmp")).read();
    if (reference.isNull()) {
        QVERIFY(!errorOf([] { loadPictureFile(QStringLiteral("picture.bmp")); }).isEmpty());
        return;
    }
    const QImage ours = loadPictureFile(QStringLiteral("picture.bmp"));
    // The program's reader gives what the splash paints fastest; Qt's gives a palette's own
    // format.
    QCOMPARE(ours.format(), ownReader ? QImage::Format_RGB32 : reference.format());
    QCOMPARE(ours.size(), reference.size());
    const int rows = wholeRows < 0 ? ours.height() : wholeRows;
    const QRect held(0, ours.height() - rows, ours.width(), rows);
    const QImage shown = ours.copy(held).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, reference.copy(held).convertToFormat(QImage::Format_RGB32));
    if (!picture.isNull())
        QCOMPARE(shown, picture.convertToFormat(QImage::Format_RGB32).copy(held));
}

void PictureImageTest::badPictureFilesAreReportedByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what"); // "file" with the bytes, "missing", or "folder"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 is the file's name

    const QByteArray good = bytesOf(kGoodJpeg);
    QVERIFY(good.size() > 1000);
    QFile bmpFile(kGoodBmp);
    QVERIFY(bmpFile.open(QIODevice::ReadOnly));
    const QByteArray bmp = bmpFile.readAll();
    const QString notJpeg = QStringLiteral("Файл %1 не является рисунком JPEG (%2)");

    const QString notFound = QStringLiteral("Файл рисунка %1 не найден");
    const QString damaged = QStringLiteral("Файл рисунка %1 повреждён");

    QTest::newRow("missing jpeg") << "gone.jpg"
                                  << "missing" << QByteArray() << notFound;
    QTest::newRow("missing bmp") << "gone.bmp"
                                 << "missing" << QByteArray() << notFound;
    QTest::newRow("a folder") << "folder.jpg"
                              << "folder" << QByteArray()
                              << QStringLiteral("Нет доступа к файлу рисунка %1");
    QTest::newRow("garbage") << "garbage.jpg"
                             << "file" << QByteArray(4096, 'x')
                             << notJpeg.arg("%1", "Not a JPEG file: starts with 0x78 0x78");
    QTest::newRow("empty") << "empty.jpg"
                           << "file" << QByteArray() << notJpeg.arg("%1", "Empty input file");
    QTest::newRow("a bitmap named .jpg")
        << "bitmap.jpg"
        << "file" << bmp << notJpeg.arg("%1", "Not a JPEG file: starts with 0x42 0x4d");
    // libjpeg only warns about a picture that stops early; the program refuses it all the same.
    QTest::newRow("first half") << "half.jpg"
                                << "file" << good.left(good.size() / 2) << damaged;
    QTest::newRow("last byte missing") << "short.jpg"
                                       << "file" << good.chopped(1) << damaged;
    QTest::newRow("damaged bmp") << "damaged.bmp"
                                 << "file" << bmp.left(40)
                                 << QStringLiteral("Не удалось загрузить рисунок %1: ");
}

void PictureImageTest::badPictureFilesAreReportedByName() {
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    if (what == QLatin1String("file"))
        writeBytes(name, bytes);
    if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(name));
    const QString error = errorOf([&] { loadPictureFile(name); });
    // Qt's reader adds its own reason after the colon.
    if (message.endsWith(QLatin1String(": ")))
        QVERIFY2(error.startsWith(message.arg(name)) && error.size() > message.arg(name).size(),
                 qPrintable(error));
    else
        QCOMPARE(error, message.arg(name));
}

void PictureImageTest::aFailedLoadKeepsThePictureShown() {
    PictureImage image;
    QVERIFY(QFile::copy(kGoodJpeg, QStringLiteral("good.jpg")));
    image.loadFromFile(QStringLiteral("good.jpg"));
    const QImage shown = image.picture();
    QVERIFY(!shown.isNull());
    QCOMPARE(image.pictureFile(), QStringLiteral("good.jpg"));
    QCOMPARE(image.sizeHint(), shown.size());

    writeBytes(QStringLiteral("garbage.jpg"), QByteArray(100, 'x'));
    for (const QString& bad : {QStringLiteral("garbage.jpg"), QStringLiteral("gone.jpg")}) {
        QVERIFY(!errorOf([&] { image.loadFromFile(bad); }).isEmpty());
        QCOMPARE(image.picture(), shown);
        QCOMPARE(image.pictureFile(), QStringLiteral("good.jpg"));
    }
    // A picture set in code comes from no file.
    image.setPicture(QImage(3, 3, QImage::Format_RGB32));
    QCOMPARE(image.pictureFile(), QString());
}

void PictureImageTest::runTimeNamesAreLookedUpWhereRunFilesSays() {
    QStringList asked;
    RunFiles::setResolver([&](const QString& name) {
        asked << name;
        return QStringLiteral(TELSTATION_RUNFILES "/") + name;
    });
    PictureImage image;
    image.loadFromFile(QStringLiteral("image/button22.jpg"));
    QCOMPARE(asked, QStringList{QStringLiteral("image/button22.jpg")});
    QCOMPARE(image.pictureFile(), QStringLiteral("image/button22.jpg")); // the name, not the path
    QCOMPARE(image.picture(), decodeJpegFile(kGoodJpeg));
    // The error names the path that was tried.
    QCOMPARE(errorOf([&] { image.loadFromFile(QStringLiteral("image/none.jpg")); }),
             QStringLiteral("Файл рисунка %1 не найден")
                 .arg(QStringLiteral(TELSTATION_RUNFILES "/image/none.jpg")));
}

namespace {

int sourceCalls = 0;

// A picture source that counts its calls: a red and blue picture of 8 x 4 pixels.
QImage countedPicture() {
    ++sourceCalls;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

} // namespace

// A button hidden at start decodes nothing: its picture is made when it is first painted, or
// when it is asked for, once; a picture set afterwards replaces the source unused.
void PictureImageTest::aPictureFromASourceIsDecodedWhenFirstDrawnOrAskedFor() {
    const QImage expected = countedPicture();
    for (const bool painted : {true, false}) {
        sourceCalls = 0;
        PictureImage image;
        image.resize(8, 4);
        image.setPicture(&countedPicture);
        QCOMPARE(sourceCalls, 0);
        QCOMPARE(image.pictureFile(), QString());
        if (painted) {
            // What the control draws is the source's picture, stretched over it as any other.
            const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(sourceCalls, 1);
            QCOMPARE(shown, expected);
            image.grab();
        }
        QCOMPARE(image.picture(), expected);
        QCOMPARE(image.sizeHint(), QSize(8, 4));
        QCOMPARE(sourceCalls, 1);
    }

    sourceCalls = 0;
    PictureImage replaced;
    replaced.setPicture(&countedPicture);
    const QImage code(3, 3, QImage::Format_RGB32);
    replaced.setPicture(code);
    QCOMPARE(replaced.picture(), code);
    QCOMPARE(replaced.sizeHint(), QSize(3, 3));
    QVERIFY(QFile::copy(kGoodJpeg, QStringLiteral("good.jpg")));
    replaced.setPicture(&countedPicture);
    replaced.loadFromFile(QStringLiteral("good.jpg"));
    QCOMPARE(replaced.picture(), decodeJpegFile(kGoodJpeg));
    replaced.grab();
    QCOMPARE(sourceCalls, 0);
}

QTEST_MAIN(PictureImageTest)
#include "tst_pictureimage.moc"
