// Writing pictures as JPEG files with libjpeg.
#pragma once

#include <QByteArray>
#include <QImage>

namespace artwork {

// Encodes the picture as a baseline JPEG at the given quality (1-100). Colour is kept at full
// resolution (no chroma subsampling), so that small text stays sharp. Throws
// std::runtime_error when the encoder fails.
QByteArray encodeJpeg(const QImage& picture, int quality);

} // namespace artwork
