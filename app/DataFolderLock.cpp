#include "DataFolderLock.h"

DataFolderLock::DataFolderLock() : lock_(QString::fromLatin1(kFileName)) {
    // A lock is stale only when its process is gone, however old it is.
    lock_.setStaleLockTime(0);
}

bool DataFolderLock::take() {
    if (lock_.tryLock(0))
        return true;
    return lock_.error() != QLockFile::LockFailedError;
}

QString DataFolderLock::refusal() const {
    qint64 pid = 0;
    QString host;
    QString app;
    const QString who = lock_.getLockInfo(&pid, &host, &app)
                            ? QStringLiteral(" (процесс %1)").arg(pid)
                            : QString();
    return QStringLiteral("Программа уже работает с данными этой папки%1. Перейдите в её окно: "
                          "второй экземпляр закрывается, ничего не изменив.")
        .arg(who);
}
