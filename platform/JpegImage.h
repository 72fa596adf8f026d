#pragma once

#include <QImage>
#include <QString>

// Decodes a JPEG file with libjpeg. Throws AppError with a readable text when the file is
// missing, unreadable or not a whole JPEG picture (libjpeg only warns about a truncated one).
QImage decodeJpegFile(const QString& path);
