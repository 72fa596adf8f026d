#include "ButtonPictures.h"

#include "MessageBox.h"
#include "PictureImage.h"
#include "RunFiles.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <exception>
#include <optional>
#include <sys/stat.h>

namespace ButtonPictures {
namespace {
QSet<QString>& reported() {
    static QSet<QString> files;
    return files;
}

// A picture file as it was when it was decoded: one whose size, time or inode differ has been
// changed or replaced since, and is decoded again.
struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;

    bool operator==(const Stamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::optional<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Decoded {
    Stamp stamp;
    QImage picture;
};

// Every picture decoded in this run, by the path it was read from.
QHash<QString, Decoded>& decoded() {
    static QHash<QString, Decoded> pictures;
    return pictures;
}

// The picture of a run-time file: the one decoded before while the file is unchanged, else a
// fresh decode. Throws as loadPictureFile does, for a file gone since as well.
QImage pictureOf(const QString& name) {
    const QString path = RunFiles::path(name);
    const std::optional<Stamp> stamp = stampOf(path);
    const auto known = decoded().constFind(path);
    if (stamp && known != decoded().constEnd() && known->stamp == *stamp)
        return known->picture;
    decoded().remove(path);
    QImage picture = loadPictureFile(path);
    // Stamped before the read: a change made during it shows as a change next time.
    if (stamp)
        decoded().insert(path, {*stamp, picture});
    return picture;
}
} // namespace

void load(PictureImage* image, const char* file) {
    if (image->pictureFile() == QLatin1String(file))
        return; // showing already
    const QString name = QString::fromLatin1(file);
    try {
        image->setPicture(pictureOf(name), name);
    } catch (const std::exception& e) {
        // A missing folder is one problem, however many of its pictures are asked for.
        const QString folder = QFileInfo(name).path();
        const QString key = QDir(RunFiles::path(folder)).exists() ? name : folder;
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
