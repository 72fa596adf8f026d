#pragma once

#include "FileSystem.h"
#include "ScopedFileSystem.h"

#include <array>
#include <cerrno>
#include <cstddef>

// A file system that forwards to the real one, except that a chosen call fails: the n-th call
// of one kind returns an error, or a write stores only part of its bytes.
class FaultyFileSystem : public FileSystem {
public:
    enum Op {
        Open,
        Read,
        Write,
        Size,
        Truncate,
        Fsync,
        Close,
        Unlink,
        Rename,
        SyncFolder,
        Stat,
        Link,
        Mkdir,
        ListFolder,
        MayWrite,
        OpCount
    };

    // Makes the n-th call (1-based, counted from now) of `op` fail with `err`.
    void failAt(Op op, int nth, int err) {
        failOp_ = op;
        failNth_ = nth;
        failErr_ = err;
        shortWrite_ = false;
        fromThenOn_ = false;
        calls_ = {};
    }
    // Makes every call of that kind after the n-th fail as well.
    void failFromThenOn() { fromThenOn_ = true; }
    // Makes the n-th write store only half of its bytes and report that.
    void shortWriteAt(int nth) {
        failAt(Write, nth, 0);
        shortWrite_ = true;
    }
    int calls(Op op) const { return calls_[op]; }
    bool fired() const { return fired_; }

    int open(const std::string& path, int flags, mode_t mode) override {
        if (hit(Open))
            return -1;
        return real().open(path, flags, mode);
    }
    ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) override {
        if (hit(Read))
            return -1;
        return real().pread(fd, buf, n, offset);
    }
    ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) override {
        if (hit(Write)) {
            if (!shortWrite_)
                return -1;
            return real().pwrite(fd, buf, n / 2, offset);
        }
        return real().pwrite(fd, buf, n, offset);
    }
    off_t size(int fd) override {
        if (hit(Size))
            return -1;
        return real().size(fd);
    }
    int truncate(int fd, off_t size) override {
        if (hit(Truncate))
            return -1;
        return real().truncate(fd, size);
    }
    int fsync(int fd) override {
        if (hit(Fsync))
            return -1;
        return real().fsync(fd);
    }
    int close(int fd) override {
        if (hit(Close)) {
            real().close(fd); // the descriptor is gone either way, as with a real failed close
            errno = failErr_;
            return -1;
        }
        return real().close(fd);
    }
    int unlink(const std::string& path) override {
        if (hit(Unlink))
            return -1;
        return real().unlink(path);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (hit(Rename))
            return -1;
        return real().rename(from, to);
    }
    int link(const std::string& from, const std::string& to) override {
        if (hit(Link))
            return -1;
        return real().link(from, to);
    }
    int mkdir(const std::string& path, mode_t mode) override {
        if (hit(Mkdir))
            return -1;
        return real().mkdir(path, mode);
    }
    int listFolder(const std::string& path, std::vector<std::string>& names) override {
        if (hit(ListFolder))
            return -1;
        return real().listFolder(path, names);
    }
    int syncFolderOf(const std::string& path) override {
        if (hit(SyncFolder))
            return -1;
        return real().syncFolderOf(path);
    }
    int stat(const std::string& path, PathKind& kind) override {
        if (hit(Stat))
            return -1;
        return real().stat(path, kind);
    }

    int mayWrite(const std::string& path) override {
        if (hit(MayWrite))
            return -1;
        return real().mayWrite(path);
    }

private:
    static FileSystem& real() { return realFileSystem(); }
    bool hit(Op op) {
        ++calls_[op];
        if (op != failOp_ || calls_[op] < failNth_ || (calls_[op] > failNth_ && !fromThenOn_))
            return false;
        fired_ = true;
        errno = failErr_;
        return true;
    }

    std::array<int, OpCount> calls_{};
    Op failOp_ = OpCount;
    int failNth_ = 0;
    int failErr_ = 0;
    bool shortWrite_ = false;
    bool fromThenOn_ = false;
    bool fired_ = false;
};
