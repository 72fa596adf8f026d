#pragma once

#include "DataFolderFiles.h"
#include "FaultyFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <set>

// Lets a change of the data file through and then fails every read of it: the change is made,
// the reload after it is not, and the list on the screen is left out of date. A change writes
// the data file in place or renames a new one onto it; a read opens it read-only.
class ReloadFailure : public FaultyFileSystem {
public:
    int open(const std::string& path, int flags, mode_t mode) override {
        if (changed_ && path == kDataFileName && (flags & O_ACCMODE) == O_RDONLY)
            return errno = EIO, -1;
        const int fd = FaultyFileSystem::open(path, flags, mode);
        if (fd >= 0 && path == kDataFileName && (flags & O_ACCMODE) != O_RDONLY)
            dataFds_.insert(fd);
        return fd;
    }
    ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) override {
        changed_ = changed_ || dataFds_.count(fd) != 0;
        return FaultyFileSystem::pwrite(fd, buf, n, offset);
    }
    int close(int fd) override {
        dataFds_.erase(fd);
        return FaultyFileSystem::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        const int r = FaultyFileSystem::rename(from, to);
        changed_ = changed_ || (r == 0 && to == kDataFileName);
        return r;
    }
    // The reloads may read again.
    void heal() { changed_ = false; }

private:
    bool changed_ = false;
    std::set<int> dataFds_;
};
