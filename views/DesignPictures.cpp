#include "DesignPictures.h"

#include "JpegImage.h"
#include "MessageBox.h"
#include "PictureNames.h"
#include "Text.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>
#include <QString>

#include <exception>
#include <map>
#include <string_view>
#include <utility>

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

// Every picture of the list is compiled in, or the build stops; a damaged one is reported and
// leaves the button without a picture rather than keeping its window from opening. Each is
// decoded once, at its first use, and shared by every button that shows it.
QImage picture(const char* file) {
    static std::map<std::string_view, QImage> decoded;
    const auto found = decoded.find(file);
    if (found != decoded.end())
        return found->second;
    QImage image;
    try {
        image = decodeJpegFile(resource(file));
    } catch (const std::exception& e) {
        // A button decodes its picture as it is drawn: the report waits until the paint is done.
        QMetaObject::invokeMethod(
            qApp, [text = fromCp(e.what())] { MessageBox::error(nullptr, text); },
            Qt::QueuedConnection);
    }
    decoded.emplace(file, image);
    return image;
}
// An icon from a file, decoded when it is first drawn or measured: a window shown on a screen
// asks for its icon as it opens, the offscreen platform never does.
class DecodedWhenDrawn : public QIconEngine {
public:
    explicit DecodedWhenDrawn(QString file) : file_(std::move(file)) {}

    QIconEngine* clone() const override { return new DecodedWhenDrawn(*this); }
    QString key() const override { return QStringLiteral("DecodedWhenDrawn"); }
    bool isNull() override { return false; }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& file, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        icon().addFile(file, size, mode, state);
    }

private:
    QIcon& icon() {
        if (!decoded_) {
            decoded_ = true;
            icon_ = QIcon(file_);
        }
        return icon_;
    }

    QString file_;
    QIcon icon_;
    bool decoded_ = false;
};
} // namespace

QImage start() { return picture(designOf(PictureNames::kStartButton)); }
QImage find() { return picture(designOf(PictureNames::kFindButton)); }
QImage ok() { return picture(designOf(PictureNames::kOkButton)); }
QImage cancel() { return picture(designOf(PictureNames::kCancelButton)); }
QImage lookup() { return picture(designOf(PictureNames::kLookupButton)); }
QImage chart() { return picture(designOf(PictureNames::kChartButton)); }
QImage debtors() { return picture(designOf(PictureNames::kDebtorsButton)); }
QImage switchOff() { return picture(designOf(PictureNames::kSwitchOffButton)); }
QImage switchOn() { return picture(designOf(PictureNames::kSwitchOnButton)); }

QIcon appIcon() { return QIcon(new DecodedWhenDrawn(resource(PictureNames::kAppIcon))); }

QIcon toolIcon(const PictureNames::ToolIcon& icon) {
    return QIcon(new DecodedWhenDrawn(resource(icon.file)));
}

} // namespace DesignPictures
