#include "PictureImage.h"

#include "Errors.h"
#include "JpegImage.h"
#include "RunFiles.h"
#include "Text.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

quint32 le16(const uchar* p) { return p[0] | p[1] << 8; }
quint32 le32(const uchar* p) { return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24; }

// An uncompressed 24-bit bitmap, as the splash frames are, decoded as Qt's reader decodes it
// (RGB32) at a tenth of its cost; a null image for anything else, which Qt's readers then take.
QImage decodePlainBitmap(const QByteArray& bytes) {
    constexpr qsizetype kFileHeader = 14, kInfoHeader = 40;
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM"))
        return {};
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 offset = le32(data + 10);
    const quint32 infoSize = le32(data + 14);
    const auto width = static_cast<qint32>(le32(data + 18));
    const auto height = static_cast<qint32>(le32(data + 22));
    if (infoSize < kInfoHeader || offset < kFileHeader + infoSize || le16(data + 26) != 1 ||
        le16(data + 28) != 24 || le32(data + 30) != 0 || width <= 0 || width > 32768 ||
        height == 0 || height < -32768 || height > 32768)
        return {};
    const qsizetype rows = height < 0 ? -qsizetype(height) : height;
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (qsizetype(offset) + stride * rows > bytes.size())
        return {};
    QImage image(width, int(rows), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (qsizetype y = 0; y < rows; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const uchar* in = data + offset + stride * (height < 0 ? y : rows - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        // Blue, green, red read little-endian are 0x??RRGGBB; the fourth byte, the next pixel's
        // or the padding's, is masked off. The last pixel of a row may end the file: read alone.
        for (qint32 x = 0; x < width - 1; ++x, in += 3) {
            quint32 bgr;
            std::memcpy(&bgr, in, sizeof bgr);
            out[x] = 0xff000000u | (bgr & 0xffffffu);
        }
        out[width - 1] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

} // namespace

QImage loadPictureFile(const QString& path) {
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return decodeJpegFile(path);
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QImage image = decodePlainBitmap(file.readAll());
            if (!image.isNull())
                return image;
        }
    }
    if (!QFile::exists(path))
        throw AppError(toCp(QStringLiteral("Файл рисунка %1 не найден").arg(path)));
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(toCp(
            QStringLiteral("Не удалось загрузить рисунок %1: %2").arg(path, reader.errorString())));
    return image;
}

PictureImage::PictureImage(QWidget* parent) : QAbstractButton(parent) {
    // Reachable with Tab and pressed with Space or Enter, for work without a mouse.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
}

void PictureImage::setPicture(const QImage& picture) { setPicture(picture, QString()); }

void PictureImage::setPicture(const QImage& picture, const QString& file) {
    picture_ = picture;
    pictureFile_ = file;
    update();
}

void PictureImage::loadFromFile(const QString& path) {
    setPicture(loadPictureFile(RunFiles::path(path)), path);
}

QSize PictureImage::sizeHint() const { return picture_.isNull() ? QSize(32, 32) : picture_.size(); }

void PictureImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture_);
    }
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void PictureImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    if (event->button() == Qt::RightButton)
        rightPressed_ = true;
    event->accept();
    emit mouseDown();
}

void PictureImage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved();
}

void PictureImage::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        const bool wasPressed = leftPressed_;
        leftPressed_ = false;
        if (wasPressed && rect().contains(event->position().toPoint()))
            click();
    }
    emit mouseUp();
    if (event->button() == Qt::RightButton)
        rightPressed_ = false;
    if (event->button() == Qt::RightButton && menuAtRelease_) {
        menuAtRelease_ = false;
        // Unaccepted, the menu event goes on to the window that has the menu.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, event->position().toPoint(),
                               event->globalPosition().toPoint(), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
    }
}

void PictureImage::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened at the press would take the release, and the button would stay pressed.
    if (event->reason() == QContextMenuEvent::Mouse && rightPressed_) {
        menuAtRelease_ = true;
        event->accept();
        return;
    }
    event->ignore();
}

void PictureImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void PictureImage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event); // Space presses the button
}
