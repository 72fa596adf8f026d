#include "PictureImage.h"

#include "Bitmap.h"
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

#include <utility>

namespace {

// The splash frames' forms of bitmap, decoded by a reader of our own at a fraction of the cost
// of Qt's; a null image for anything else, which Qt's readers then take.
QImage decodeOwnBitmap(const QByteArray& bytes) {
    std::optional<Bitmap> bitmap = decodeBitmap(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
    if (!bitmap)
        return {};
    // The image keeps the decoded pixels rather than a copy of them.
    QImage image(
        reinterpret_cast<uchar*>(bitmap->pixels.get()), bitmap->width, bitmap->height,
        qsizetype(bitmap->width) * 4, QImage::Format_RGB32,
        [](void* pixels) { delete[] static_cast<std::uint32_t*>(pixels); }, bitmap->pixels.get());
    if (!image.isNull())
        bitmap->pixels.release();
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
            QImage image = decodeOwnBitmap(file.readAll());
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

void PictureImage::setPicture(PictureSource source) {
    picture_ = QImage();
    source_ = source;
    pictureFile_.clear();
    update();
}

void PictureImage::setPicture(const QImage& picture, const QString& file) {
    picture_ = picture;
    source_ = nullptr;
    pictureFile_ = file;
    update();
}

const QImage& PictureImage::picture() const {
    if (source_) {
        const PictureSource source = std::exchange(source_, nullptr);
        picture_ = source();
    }
    return picture_;
}

void PictureImage::loadFromFile(const QString& path) {
    setPicture(loadPictureFile(RunFiles::path(path)), path);
}

QSize PictureImage::sizeHint() const {
    const QImage& shown = picture();
    return shown.isNull() ? QSize(32, 32) : shown.size();
}

void PictureImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (const QImage& shown = picture(); !shown.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), shown);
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
