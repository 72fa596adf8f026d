#include "outputfolder.h"

#include "jpegfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <stdexcept>

namespace artwork {

namespace {

constexpr int JpegQuality = 95;

QByteArray encodeWithQt(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        throw std::runtime_error("cannot encode a picture as " + std::string(format) + ": " +
                                 writer.errorString().toStdString());
    return bytes;
}

} // namespace

OutputFolder::OutputFolder(const QString& root) : root_(root) {}

void OutputFolder::saveJpeg(const QImage& picture, const QString& relativePath) const {
    saveBytes(encodeJpeg(picture, JpegQuality), relativePath);
}

void OutputFolder::savePng(const QImage& picture, const QString& relativePath) const {
    saveBytes(encodeWithQt(picture.convertToFormat(QImage::Format_ARGB32), "png"), relativePath);
}

void OutputFolder::saveBytes(const QByteArray& bytes, const QString& relativePath) const {
    const QString path = root_.filePath(relativePath);
    if (!root_.mkpath(QFileInfo(relativePath).path()))
        throw std::runtime_error("cannot create the folder of " + path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace artwork
