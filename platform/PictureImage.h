#pragma once

#include <QAbstractButton>
#include <QImage>

// An image control: shows a picture stretched over its bounds and reports mouse events the
// classic way. A move is reported while the pointer is over it, or after a press until the
// release wherever the pointer is; presses and releases of any button are reported; a left
// click (press and release over the image) is reported before the release.
// As a QAbstractButton it is announced to screen readers as a button that can be pressed, and
// it can be reached with Tab and pressed with Space or Enter.
class PictureImage : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureImage(QWidget* parent = nullptr);

    // A picture made in code, decoded by `source` only when it is first drawn or asked for: a
    // button hidden at start costs nothing until it shows.
    using PictureSource = QImage (*)();

    void setPicture(const QImage& picture);
    void setPicture(PictureSource source);
    // Shows a picture decoded elsewhere from the run-time file `file`, as loadFromFile would.
    void setPicture(const QImage& picture, const QString& file);
    const QImage& picture() const;
    // The file the current picture came from; empty for a picture set in code.
    const QString& pictureFile() const { return pictureFile_; }

    // Replaces the picture with a file's, the decoder chosen by the file's extension; a relative
    // name is a run-time file, looked for where RunFiles says.
    // Throws AppError and keeps the old picture when the file cannot be loaded.
    void loadFromFile(const QString& path);

    QSize sizeHint() const override;

signals:
    void mouseMoved();
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The picture, decoded from its source if it still waits for it.
    mutable QImage picture_;
    mutable PictureSource source_ = nullptr;
    QString pictureFile_;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    // A shortcut menu asked for by a right press, opened at the release.
    bool menuAtRelease_ = false;
};

// Loads a picture file: ".jpg" and ".jpeg" through libjpeg, anything else through Qt's readers.
QImage loadPictureFile(const QString& path);
