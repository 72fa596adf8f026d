#include "JpegImage.h"

#include "Errors.h"
#include "Text.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void onJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are counted, not printed: a picture that only decodes with warnings (cut short, for
// one) is a damaged picture.
extern "C" void onJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0)
        ++cinfo->err->num_warnings;
}

[[noreturn]] void fail(const QString& text) { throw AppError(toCp(text)); }

// Decodes into *out, which lives outside this frame; returns the number of libjpeg warnings,
// or -1 after a fatal error with its text in `message`. Only plain data lives in this frame, so
// the jump back from the error handler skips no destructor.
long decodeInto(const QByteArray& bytes, QImage* out, char* message) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onJpegError;
    err.pub.emit_message = onJpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return -1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                  QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const long warnings = err.pub.num_warnings;
    jpeg_destroy_decompress(&cinfo);
    return warnings;
}

} // namespace

QImage decodeJpegFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.exists() ? QStringLiteral("Нет доступа к файлу рисунка %1").arg(path)
                           : QStringLiteral("Файл рисунка %1 не найден").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Не удалось прочитать файл рисунка %1").arg(path));

    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    const long warnings = decodeInto(bytes, &image, message);
    if (warnings < 0)
        fail(QStringLiteral("Файл %1 не является рисунком JPEG (%2)")
                 .arg(path, QString::fromLocal8Bit(message)));
    if (warnings > 0 || image.isNull())
        fail(QStringLiteral("Файл рисунка %1 повреждён").arg(path));
    return image;
}
