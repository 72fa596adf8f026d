#include "DataFolder.h"

#include "MessageBox.h"
#include "RunFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {
namespace {

// The folders that may hold an installed copy of the run-time files, in the order they are
// searched.
QStringList installedFolders() {
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable(kDataDirVariable);
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    folders << QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    // A prefix that is not among the XDG data folders, such as /opt/telstation.
    folders << QDir(QCoreApplication::applicationDirPath())
                   .filePath(QStringLiteral("../share/") + QCoreApplication::applicationName());
    return folders;
}

} // namespace

QString enter(const QStringList& arguments) {
    if (!arguments.mid(1).contains(QLatin1String(kDataHomeArgument)))
        return {};
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QStringLiteral("Не удалось определить папку данных программы");
    if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
        return QStringLiteral("Не удалось создать папку данных %1")
            .arg(QDir::toNativeSeparators(folder));
    return {};
}

QString locate(const QString& name) {
    if (QDir::isAbsolutePath(name) || QFileInfo::exists(name))
        return name;
    for (const QString& folder : installedFolders()) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return name;
}

bool setUp(const QStringList& arguments) {
    // A relative folder in the variable is one in the folder the program was started in.
    const QString named = qEnvironmentVariable(kDataDirVariable);
    if (!named.isEmpty())
        qputenv(kDataDirVariable, QFileInfo(named).absoluteFilePath().toLocal8Bit());
    const QString failure = enter(arguments);
    if (!failure.isEmpty()) {
        MessageBox::error(nullptr, failure);
        return false;
    }
    RunFiles::setResolver(&locate);
    return true;
}

} // namespace DataFolder
