#include "PictureImage.h"

#include "Errors.h"
#include "JpegImage.h"
#include "RunFiles.h"
#include "Text.h"

#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QImage loadPictureFile(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return decodeJpegFile(path);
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

void PictureImage::setPicture(const QImage& picture) {
    picture_ = picture;
    pictureFile_.clear();
    update();
}

void PictureImage::loadFromFile(const QString& path) {
    picture_ = loadPictureFile(RunFiles::path(path));
    pictureFile_ = path;
    update();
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
