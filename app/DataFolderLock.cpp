#include "DataFolderLock.h"

#include "DataFolderFiles.h"

#include <QSysInfo>

#include <cerrno>
#include <csignal>

DataFolderLock::DataFolderLock() : lock_(QString::fromLatin1(kLockFileName)) {
    // A lock is stale only when its process is gone, however old it is.
    lock_.setStaleLockTime(0);
}

bool DataFolderLock::take() {
    if (lock_.tryLock(0))
        return true;
    if (lock_.error() != QLockFile::LockFailedError)
        return true;
    // A lock whose process is gone that could not be removed (the folder became read-only)
    // keeps nobody out.
    qint64 pid = 0;
    QString host;
    QString app;
    return lock_.getLockInfo(&pid, &host, &app) && host == QSysInfo::machineHostName() && pid > 0 &&
           ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

QString DataFolderLock::refusal() const {
    qint64 pid = 0;
    QString host;
    QString app;
    const QString who =
        lock_.getLockInfo(&pid, &host, &app) ? QStringLiteral(" (процесс %1)").arg(pid) : QString();
    return QStringLiteral("Программа уже работает с данными этой папки%1. Перейдите в её окно: "
                          "второй экземпляр закрывается, ничего не изменив.")
        .arg(who);
}
