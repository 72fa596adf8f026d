#include "DesignPictures.h"

#include "JpegImage.h"
#include "PictureNames.h"

#include <QString>

#include <exception>

namespace DesignPictures {
namespace {
using PictureNames::PictureButton;

// A button the list gives no design picture does not compile.
consteval const char* designOf(const PictureButton& button) {
    if (!button.design)
        throw "this button has no design picture in artwork/PictureNames.cmake";
    return button.design;
}

QString resource(const char* file) { return QStringLiteral(":/") + QLatin1String(file); }

// Every picture of the list is compiled in, or the build stops; a damaged one leaves the button
// without a picture rather than keeping its window from opening.
QImage picture(const char* file) {
    try {
        return decodeJpegFile(resource(file));
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

QImage start() { return picture(designOf(PictureNames::kStartButton)); }
QImage find() { return picture(designOf(PictureNames::kFindButton)); }
QImage ok() { return picture(designOf(PictureNames::kOkButton)); }
QImage cancel() { return picture(designOf(PictureNames::kCancelButton)); }
QImage lookup() { return picture(designOf(PictureNames::kLookupButton)); }
QImage chart() { return picture(designOf(PictureNames::kChartButton)); }
QImage debtors() { return picture(designOf(PictureNames::kDebtorsButton)); }
QImage switchOff() { return picture(designOf(PictureNames::kSwitchOffButton)); }

QIcon appIcon() { return QIcon(resource(PictureNames::kAppIcon)); }

} // namespace DesignPictures
