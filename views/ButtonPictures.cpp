#include "ButtonPictures.h"

#include "MessageBox.h"
#include "PictureImage.h"
#include "RunFiles.h"
#include "Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <exception>

namespace ButtonPictures {
namespace {
QSet<QString>& reported() {
    static QSet<QString> files;
    return files;
}
} // namespace

void load(PictureImage* image, const char* file) {
    const QString path = QString::fromLatin1(file);
    try {
        image->loadFromFile(path);
    } catch (const std::exception& e) {
        // A missing folder is one problem, however many of its pictures are asked for.
        const QString folder = QFileInfo(path).path();
        const QString key = QDir(RunFiles::path(folder)).exists() ? path : folder;
        if (reported().contains(key))
            return;
        reported().insert(key);
        MessageBox::error(image->window(), fromCp(e.what()));
    }
}

void attach(PictureImage* image, const Set& set) {
    QObject::connect(image, &PictureImage::mouseMoved, image,
                     [image, set] { load(image, set.hover); });
    QObject::connect(image, &PictureImage::mouseDown, image,
                     [image, set] { load(image, set.pressed); });
    QObject::connect(image, &PictureImage::mouseUp, image,
                     [image, set] { load(image, set.normal); });
}

void restore(PictureImage* image, const Set& set) { load(image, set.normal); }

void resetReports() { reported().clear(); }

} // namespace ButtonPictures
