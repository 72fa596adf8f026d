#include "Backups.h"

#include "DurableFile.h"
#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace {

// "2026-12-16-084512": the date and the time of day.
constexpr std::size_t kStampLength = 17;
constexpr char kStampPattern[] = "0000-00-00-000000";

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string prefixOf(const std::string& file) { return baseName(file) + "-"; }

struct Copy {
    std::string name;
    std::string stamp;
    long number = 1;
};

bool madeEarlier(const Copy& a, const Copy& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A name of ours: the prefix, a stamp, and optionally "-N" with N from 2 on, no leading zero.
std::optional<Copy> parse(const std::string& prefix, const std::string& name) {
    if (name.size() < prefix.size() + kStampLength || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string stamp = name.substr(prefix.size(), kStampLength);
    for (std::size_t i = 0; i < kStampLength; ++i) {
        if (kStampPattern[i] == '0' ? !isDigit(stamp[i]) : stamp[i] != kStampPattern[i])
            return std::nullopt;
    }
    const std::string rest = name.substr(prefix.size() + kStampLength);
    if (rest.empty())
        return Copy{name, stamp, 1};
    if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-' || rest[1] == '0' ||
        !std::all_of(rest.begin() + 1, rest.end(), isDigit))
        return std::nullopt;
    const long number = std::stol(rest.substr(1));
    if (number < 2)
        return std::nullopt;
    return Copy{name, stamp, number};
}

// Our copies in the folder, oldest first.
std::vector<Copy> copiesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (fileSystem().listFolder(folder, names) != 0)
        throw InOutError(ioCodeFromErrno(errno));
    std::vector<Copy> copies;
    for (const std::string& name : names) {
        if (auto copy = parse(prefix, name))
            copies.push_back(std::move(*copy));
    }
    std::sort(copies.begin(), copies.end(), madeEarlier);
    return copies;
}

// Whether the file has bytes to keep.
bool hasBytes(const std::string& file) {
    const int fd = fileSystem().open(file, O_RDONLY, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        throw openFailure(file, errno);
    }
    const off_t size = fileSystem().size(fd);
    const int err = errno;
    const bool closed = fileSystem().close(fd) == 0;
    if (size < 0)
        throw InOutError(ioCodeFromErrno(err));
    if (!closed)
        throw InOutError(ioCodeFromErrno(errno));
    return size > 0;
}

void makeFolder(const std::string& folder) {
    switch (pathKind(folder)) {
    case PathKind::Folder:
        return;
    case PathKind::File:
        throw InOutError(ioCodeFromErrno(ENOTDIR));
    case PathKind::Missing:
        if (fileSystem().mkdir(folder, 0777) != 0 && errno != EEXIST)
            throw InOutError(ioCodeFromErrno(errno));
        syncFolder(folder);
        return;
    }
}

// Errors of a file system that cannot give a file a second name here; a copy does instead.
bool linksNotPossible(int err) {
    return err == EXDEV || err == EPERM || err == EMLINK || err == ENOTSUP || err == EOPNOTSUPP ||
           err == ENOSYS;
}

// Removes the oldest copies beyond `keep`, never the one just made. A copy that cannot be
// removed now is tried again at the next backup: the copy the change needs has been made, and
// refusing the change for an old one would only stop the operator's work. The removals need no
// sync either: a copy that a power loss brings back is removed at the next backup.
void removeOldest(const std::string& folder, const std::vector<Copy>& copies, std::size_t keep,
                  const std::string& made, const std::string& spare) {
    std::size_t left = copies.size();
    for (const Copy& copy : copies) {
        if (left <= keep)
            return;
        if (copy.name == made || folder + "/" + copy.name == spare)
            continue;
        fileSystem().unlink(folder + "/" + copy.name);
        --left;
    }
}

} // namespace

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string backupName(const std::string& file, const std::tm& when, int number) {
    char stamp[64];
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when) == 0)
        stamp[0] = '\0';
    std::string name = prefixOf(file) + stamp;
    if (number > 1)
        name.append("-").append(std::to_string(number));
    return name;
}

std::vector<std::string> backupsOf(const std::string& file, const std::string& folder) {
    if (pathKind(folder) != PathKind::Folder)
        return {};
    std::vector<std::string> paths;
    for (const Copy& copy : copiesIn(folder, prefixOf(file)))
        paths.push_back(folder + "/" + copy.name);
    return paths;
}

std::string backUp(const std::string& file, const std::string& folder, const std::tm& when,
                   BackupBy how, std::size_t keep, const std::string& spare) {
    if (!hasBytes(file))
        return {};
    makeFolder(folder);
    std::vector<Copy> copies = copiesIn(folder, prefixOf(file));

    Copy made;
    made.name = backupName(file, when);
    made.stamp = made.name.substr(prefixOf(file).size());
    for (const Copy& copy : copies) {
        if (copy.stamp == made.stamp)
            made.number = std::max(made.number, copy.number + 1);
    }
    made.name = backupName(file, when, static_cast<int>(made.number));
    const std::string path = folder + "/" + made.name;

    bool linked = false;
    if (how == BackupBy::Link) {
        linked = fileSystem().link(file, path) == 0;
        if (!linked && !linksNotPossible(errno))
            throw InOutError(ioCodeFromErrno(errno));
        if (linked)
            syncFolder(path);
    }
    if (!linked)
        // A copy whose name the disk did not confirm may be gone after a power loss: the change
        // that needs it is refused as for any other copy that failed.
        if (copyFile(file, path, folder + "/" + baseName(file) + ".new") != Durability::Certain)
            throw InOutError(ioc::IoDevice);

    copies.push_back(made);
    std::sort(copies.begin(), copies.end(), madeEarlier);
    removeOldest(folder, copies, keep, made.name, spare);
    return path;
}
