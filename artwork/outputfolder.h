// The folder the generator writes its pictures into.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

namespace artwork {

class OutputFolder {
public:
    explicit OutputFolder(const QString& root);

    // Each call writes one file at a path relative to the folder, making sub-folders as
    // needed. Throws std::runtime_error when the file cannot be written.
    void saveJpeg(const QImage& picture, const QString& relativePath) const;
    void savePng(const QImage& picture, const QString& relativePath) const;
    void saveBytes(const QByteArray& bytes, const QString& relativePath) const;

private:
    QDir root_;
};

} // namespace artwork
