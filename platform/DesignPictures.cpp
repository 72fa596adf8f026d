/*
 * Looks up pictures by name among the program's resources and decodes them on each call, so
 * "start" is read from ":/design/start.jpg".
 */
#include "DesignPictures.h"

#include "JpegImage.h"

#include <exception>

namespace DesignPictures {
namespace {
QImage picture(const char* name) {
    try {
        return decodeJpegFile(QStringLiteral(":/design/%1.jpg").arg(QLatin1String(name)));
    } catch (const std::exception&) {
        // A picture that fails to decode becomes a null image, so callers get no exception but may
        // have nothing to draw.
        return {};
    }
}
} // namespace

QImage start() { return picture("start"); }
QImage find() { return picture("find"); }
QImage ok() { return picture("ok"); }
QImage cancel() { return picture("cancel"); }
QImage lookup() { return picture("lookup"); }
QImage chart() { return picture("chart"); }
QImage debtors() { return picture("debtors"); }
QImage switchOff() { return picture("switchoff"); }

QIcon appIcon() { return QIcon(QStringLiteral(":/icons/app.png")); }

} // namespace DesignPictures
