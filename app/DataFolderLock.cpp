#include "DataFolderLock.h"

#include "DataFolderFiles.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool lockedByUs(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

} // namespace

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // lets the lock go
}

DataFolderLock::Taken DataFolderLock::take() {
    int fd = ::open(kLockFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const bool writable = fd >= 0;
    // A folder that cannot be written may still hold the file another copy locked.
    if (!writable)
        fd = ::open(kLockFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Taken::NotPossible;
    if (!lockedByUs(fd)) {
        const bool another = errno == EWOULDBLOCK;
        ::close(fd);
        return another ? Taken::ByAnother : Taken::NotPossible;
    }
    fd_ = fd;
    if (writable) {
        // Who holds it, as the operator may want to know: the process, the program, the machine.
        const std::string who = std::to_string(QCoreApplication::applicationPid()) + '\n' +
                                QCoreApplication::applicationName().toStdString() + '\n' +
                                QSysInfo::machineHostName().toStdString() + '\n';
        if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, who.data(), who.size(), 0) > 0)
            ::fsync(fd_);
    }
    return Taken::Yes;
}

QString DataFolderLock::refusal() const {
    QString who;
    const int fd = ::open(kLockFileName, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[64] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        const QString first = QString::fromLatin1(text, got > 0 ? got : 0).section(u'\n', 0, 0);
        bool number = false;
        const qint64 pid = first.toLongLong(&number);
        // The holder in a folder it cannot write leaves an earlier copy's number there: only a
        // process that runs is named.
        if (number && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            who = QStringLiteral(" (процесс %1)").arg(pid);
    }
    return QStringLiteral("Программа уже работает с данными этой папки%1. Перейдите в её окно: "
                          "второй экземпляр закрывается, ничего не изменив.")
        .arg(who);
}
