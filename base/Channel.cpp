#include "Channel.h"

#include "DurableFile.h"
#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

constexpr std::size_t kReadAheadBytes = 64 * 1024;

} // namespace

Channel::Channel(std::size_t recordSize) : recordSize_(recordSize) {}

Channel::~Channel() {
    if (fd_ >= 0)
        fileSystem().close(fd_);
}

void Channel::bind(std::string name) {
    if (fd_ >= 0) {
        fileSystem().close(fd_);
        fd_ = -1;
    }
    dropReadAhead();
    name_ = std::move(name);
    pos_ = 0;
}

void Channel::failOpen(int err) const { throw openFailure(name_, err); }

void Channel::openWith(int flags) {
    if (fd_ >= 0) {
        fileSystem().close(fd_);
        fd_ = -1;
    }
    dropReadAhead();
    if (name_.empty())
        throw InOutError(ioc::FileNotFound);
    const int fd = fileSystem().open(name_, flags, 0666);
    if (fd < 0)
        failOpen(errno);
    fd_ = fd;
    pos_ = 0;
}

void Channel::reset(bool readOnly) { openWith(readOnly ? O_RDONLY : O_RDWR); }

void Channel::rewrite() { openWith(O_RDWR | O_CREAT | O_TRUNC); }

void Channel::requireOpen(int codeWhenClosed) const {
    if (fd_ < 0)
        throw InOutError(codeWhenClosed);
}

void Channel::read(void* record) {
    requireOpen(ioc::FileNotOpen);
    if (pos_ < 0)
        throw InOutError(ioc::ReadBeyondEof);
    const bool inBuffer = pos_ >= bufFirst_ &&
                          static_cast<std::size_t>(pos_ - bufFirst_ + 1) * recordSize_ <= bufLen_;
    if (!inBuffer) {
        const std::size_t want =
            std::max<std::size_t>(1, kReadAheadBytes / recordSize_) * recordSize_;
        buf_.resize(want);
        bufLen_ = 0;
        const ssize_t got = fileSystem().pread(
            fd_, buf_.data(), want, static_cast<off_t>(pos_) * static_cast<off_t>(recordSize_));
        if (got < 0)
            throw InOutError(ioCodeFromErrno(errno));
        bufFirst_ = pos_;
        bufLen_ = static_cast<std::size_t>(got) / recordSize_ * recordSize_;
        if (bufLen_ == 0) {
            // What there was of an incomplete record is read all the same.
            std::memcpy(record, buf_.data(), static_cast<std::size_t>(got));
            throw InOutError(ioc::ReadBeyondEof);
        }
    }
    std::memcpy(record, buf_.data() + static_cast<std::size_t>(pos_ - bufFirst_) * recordSize_,
                recordSize_);
    ++pos_;
}

std::size_t Channel::readSome(void* records, std::size_t count) {
    requireOpen(ioc::FileNotOpen);
    if (count == 0)
        return 0;
    if (pos_ < 0)
        throw InOutError(ioc::ReadBeyondEof);
    if (pos_ >= bufFirst_ &&
        static_cast<std::size_t>(pos_ - bufFirst_ + 1) * recordSize_ <= bufLen_) {
        const std::size_t at = static_cast<std::size_t>(pos_ - bufFirst_) * recordSize_;
        const std::size_t n = std::min(count, (bufLen_ - at) / recordSize_);
        std::memcpy(records, buf_.data() + at, n * recordSize_);
        pos_ += static_cast<long long>(n);
        return n;
    }
    dropReadAhead();
    const std::size_t want =
        std::min(count, std::max<std::size_t>(1, kReadAheadBytes / recordSize_)) * recordSize_;
    const ssize_t got = fileSystem().pread(
        fd_, records, want, static_cast<off_t>(pos_) * static_cast<off_t>(recordSize_));
    if (got < 0)
        throw InOutError(ioCodeFromErrno(errno));
    const std::size_t n = static_cast<std::size_t>(got) / recordSize_;
    if (n == 0)
        throw InOutError(ioc::ReadBeyondEof); // the part of a record there was is in `records`
    pos_ += static_cast<long long>(n);
    return n;
}

void Channel::write(const void* record) {
    requireOpen(ioc::AccessDenied);
    dropReadAhead();
    if (pos_ < 0)
        throw InOutError(ioc::NegativeSeek);
    const ssize_t put = fileSystem().pwrite(
        fd_, record, recordSize_, static_cast<off_t>(pos_) * static_cast<off_t>(recordSize_));
    if (put < 0)
        throw InOutError(ioCodeFromErrno(errno));
    if (static_cast<std::size_t>(put) < recordSize_)
        throw InOutError(ioc::DiskFull);
    ++pos_;
}

void Channel::seek(long long n) {
    requireOpen(ioc::FileNotOpen);
    pos_ = n;
}

long long Channel::fileSize() {
    requireOpen(ioc::FileNotOpen);
    const off_t bytes = fileSystem().size(fd_);
    if (bytes < 0)
        throw InOutError(ioCodeFromErrno(errno));
    return static_cast<long long>(bytes) / static_cast<long long>(recordSize_);
}

void Channel::flush() {
    requireOpen(ioc::FileNotOpen);
    if (fileSystem().fsync(fd_) != 0)
        throw InOutError(ioCodeFromErrno(errno));
}

void Channel::close() {
    requireOpen(ioc::FileNotOpen);
    const int fd = fd_;
    fd_ = -1;
    dropReadAhead();
    if (fileSystem().close(fd) != 0)
        throw InOutError(ioCodeFromErrno(errno));
}

void Channel::erase() {
    if (fd_ >= 0)
        throw InOutError(ioc::AccessDenied);
    if (fileSystem().unlink(name_) != 0)
        failOpen(errno);
}

void Channel::rename(const std::string& newName) {
    if (fd_ >= 0)
        throw InOutError(ioc::AccessDenied);
    if (fileSystem().rename(name_, newName) != 0)
        failOpen(errno);
    name_ = newName;
    syncFolder(newName);
}
