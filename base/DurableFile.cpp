#include "DurableFile.h"

#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>

namespace {

// Journal layout, little-endian: magic, old file length, offset of the change, number of saved
// bytes, checksum of the three numbers and the saved bytes; then the saved bytes. A journal is
// made whole and durable before the file changes, and the change is made by removing it. A
// journal whose magic has zeros in it was marked as done after its removal could not be
// confirmed (see writeInPlace); the magic is never written otherwise.
constexpr std::array<char, 8> kMagic = {'T', 'S', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kHeaderSize = 8 + 4 * 8;
constexpr char kDoneMark[8] = {};

// A copy reads and writes this much at a time.
constexpr std::size_t kCopyBlock = 1 << 20;

std::uint64_t checksum(const char* p, std::size_t n, std::uint64_t h = 14695981039346656037ull) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t getU64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::string journalImage(std::uint64_t oldSize, std::uint64_t offset, std::string_view saved) {
    std::string out(kMagic.begin(), kMagic.end());
    putU64(out, oldSize);
    putU64(out, offset);
    putU64(out, saved.size());
    std::uint64_t sum = checksum(out.data() + 8, 24);
    sum = checksum(saved.data(), saved.size(), sum);
    putU64(out, sum);
    out.append(saved);
    return out;
}

struct JournalEntry {
    std::uint64_t oldSize = 0;
    std::uint64_t offset = 0;
    std::string saved;
};

// A journal is played back only when its magic is whole and every other byte of it is as it
// was written. Anything else was cut short before the file changed, or marked as done after.
bool parseJournal(const std::string& image, JournalEntry& entry) {
    if (image.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), image.begin()))
        return false;
    const std::uint64_t savedLen = getU64(image.data() + 24);
    if (savedLen != image.size() - kHeaderSize)
        return false;
    std::uint64_t sum = checksum(image.data() + 8, 24);
    sum = checksum(image.data() + kHeaderSize, savedLen, sum);
    if (sum != getU64(image.data() + 32))
        return false;
    entry.oldSize = getU64(image.data() + 8);
    entry.offset = getU64(image.data() + 16);
    entry.saved = image.substr(kHeaderSize);
    return true;
}

[[noreturn]] void fail(int err) { throw InOutError(ioCodeFromErrno(err)); }

// A descriptor closed on the way out without a check: for paths where the outcome is already
// decided (read only, or everything that mattered was forced to the disk).
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { closeQuietly(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    void closeQuietly() {
        if (fd_ >= 0)
            fileSystem().close(fd_);
        fd_ = -1;
    }
    void closeChecked() {
        const int fd = fd_;
        fd_ = -1;
        if (fileSystem().close(fd) != 0)
            fail(errno);
    }

private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes, long long offset) {
    const ssize_t put = fileSystem().pwrite(fd, bytes.data(), bytes.size(), offset);
    if (put < 0)
        fail(errno);
    if (static_cast<std::size_t>(put) < bytes.size())
        throw InOutError(ioc::DiskFull);
}

void forceToDisk(int fd) {
    if (fileSystem().fsync(fd) != 0)
        fail(errno);
}

off_t sizeOf(int fd) {
    const off_t n = fileSystem().size(fd);
    if (n < 0)
        fail(errno);
    return n;
}

std::string readAll(int fd, long long offset, std::size_t n) {
    std::string out(n, '\0');
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got =
            fileSystem().pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0)
            fail(errno);
        if (got == 0)
            throw InOutError(ioc::ReadBeyondEof);
        done += static_cast<std::size_t>(got);
    }
    return out;
}

void removeFile(const std::string& path) {
    if (fileSystem().unlink(path) != 0 && errno != ENOENT)
        fail(errno);
    syncFolder(path);
}

void removeQuietly(const std::string& path) {
    try {
        removeFile(path);
    } catch (const InOutError&) {
        // Whatever is left there is never taken for a change to make: the caller reports the
        // failure that brought it here.
    }
}

// Puts the old bytes and length back in place from memory, after the change itself or its
// commit failed. When that fails too, the journal, untouched and on the disk, rolls the file
// back at the next recovery; once it is done, a journal that stays or comes back rolls the file
// back to the same bytes, so its removal needs no check.
void undo(int fd, const JournalEntry& entry, const std::string& journal) {
    try {
        writeAll(fd, entry.saved, static_cast<long long>(entry.offset));
        if (fileSystem().truncate(fd, static_cast<off_t>(entry.oldSize)) != 0)
            fail(errno);
        forceToDisk(fd);
    } catch (const InOutError&) {
        return;
    }
    removeQuietly(journal);
}

} // namespace

void syncFolder(const std::string& path) {
    if (fileSystem().syncFolderOf(path) == 0)
        return;
    if (fileSystem().syncFolderOf(path) != 0)
        fail(errno);
}

namespace {

// Writes a new file at `tempPath` with `fill`, forces it to the disk and renames it to `path`.
// From the rename on the change is made: a folder sync that fails after it only leaves the new
// name not yet certain.
template <class Fill>
Durability writeAndRename(const std::string& path, const std::string& tempPath, int flags,
                          Fill&& fill) {
    Fd temp(fileSystem().open(tempPath, flags, 0666));
    if (!temp.ok())
        throw openFailure(tempPath, errno);
    try {
        fill(temp.get());
        forceToDisk(temp.get());
        temp.closeChecked();
    } catch (const InOutError&) {
        temp.closeQuietly();
        removeQuietly(tempPath);
        throw;
    }
    if (fileSystem().rename(tempPath, path) != 0) {
        const int err = errno;
        removeQuietly(tempPath);
        fail(err);
    }
    try {
        syncFolder(path);
    } catch (const InOutError&) {
        return Durability::NotYetCertain;
    }
    return Durability::Certain;
}

// Copies bytes [from, to) of `source` to `target` at `at`, a block at a time.
void copyRange(int source, long long from, long long to, int target, long long at) {
    // Left uninitialised: only what a read fills is used.
    const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlock);
    while (from < to) {
        const auto want = static_cast<std::size_t>(std::min<long long>(kCopyBlock, to - from));
        const ssize_t got = fileSystem().pread(source, block.get(), want, static_cast<off_t>(from));
        if (got < 0)
            fail(errno);
        if (got == 0)
            throw InOutError(ioc::ReadBeyondEof);
        writeAll(target, std::string_view(block.get(), static_cast<std::size_t>(got)), at);
        from += got;
        at += got;
    }
}

} // namespace

Durability replaceFile(const std::string& path, const std::string& tempPath, std::string_view bytes,
                       bool exclusiveTemp) {
    const int flags = O_WRONLY | O_CREAT | (exclusiveTemp ? O_EXCL : O_TRUNC);
    return writeAndRename(path, tempPath, flags, [&](int fd) { writeAll(fd, bytes, 0); });
}

Durability replaceWithPartsOf(const std::string& path, const std::string& tempPath,
                              const ByteRanges& ranges) {
    Fd source(fileSystem().open(path, O_RDONLY, 0));
    if (!source.ok())
        throw openFailure(path, errno);
    return writeAndRename(path, tempPath, O_WRONLY | O_CREAT | O_TRUNC, [&](int fd) {
        long long at = 0;
        for (const auto& [from, to] : ranges) {
            copyRange(source.get(), from, to, fd, at);
            at += to - from;
        }
    });
}

Durability copyFile(const std::string& from, const std::string& to, const std::string& tempPath) {
    Fd source(fileSystem().open(from, O_RDONLY, 0));
    if (!source.ok())
        throw openFailure(from, errno);
    return writeAndRename(to, tempPath, O_WRONLY | O_CREAT | O_TRUNC, [&](int fd) {
        const auto block = std::make_unique_for_overwrite<char[]>(kCopyBlock);
        long long at = 0;
        for (;;) {
            const ssize_t got =
                fileSystem().pread(source.get(), block.get(), kCopyBlock, static_cast<off_t>(at));
            if (got < 0)
                fail(errno);
            if (got == 0)
                return;
            writeAll(fd, std::string_view(block.get(), static_cast<std::size_t>(got)), at);
            at += got;
        }
    });
}

std::string journalPathOf(const std::string& path) { return path + "-journal"; }

std::optional<UndoneWrite> recoverInterruptedWrite(const std::string& path) {
    const std::string journal = journalPathOf(path);
    if (pathKind(journal) == PathKind::Missing)
        return std::nullopt;
    std::string image;
    {
        Fd j(fileSystem().open(journal, O_RDONLY, 0));
        if (!j.ok())
            fail(errno);
        image = readAll(j.get(), 0, static_cast<std::size_t>(sizeOf(j.get())));
    }
    JournalEntry entry;
    if (!parseJournal(image, entry)) {
        // Cut short before the change began, or marked as done after it was made: it means
        // nothing, and one that cannot be removed now is rewritten by the next change.
        removeQuietly(journal);
        return std::nullopt;
    }
    Fd data(fileSystem().open(path, O_RDWR, 0));
    if (!data.ok()) {
        if (errno != ENOENT)
            fail(errno);
        removeFile(journal);
        return std::nullopt;
    }
    writeAll(data.get(), entry.saved, static_cast<long long>(entry.offset));
    if (fileSystem().truncate(data.get(), static_cast<off_t>(entry.oldSize)) != 0)
        fail(errno);
    forceToDisk(data.get());
    data.closeChecked();
    // Once the file is back, the journal would only put back the same bytes again.
    removeQuietly(journal);
    return UndoneWrite{static_cast<long long>(entry.offset), static_cast<long long>(entry.oldSize),
                       std::move(entry.saved)};
}

Durability writeInPlace(const std::string& path, long long offset, std::string_view bytes) {
    recoverInterruptedWrite(path);
    Fd data(fileSystem().open(path, O_RDWR, 0));
    if (!data.ok())
        throw openFailure(path, errno);

    JournalEntry entry;
    entry.oldSize = static_cast<std::uint64_t>(sizeOf(data.get()));
    entry.offset = static_cast<std::uint64_t>(offset);
    if (entry.offset < entry.oldSize) {
        const auto n = std::min<std::uint64_t>(bytes.size(), entry.oldSize - entry.offset);
        entry.saved = readAll(data.get(), offset, static_cast<std::size_t>(n));
    }

    // 1. The journal, whole and durable, before the first byte of the file changes.
    const std::string journal = journalPathOf(path);
    Fd j(fileSystem().open(journal, O_RDWR | O_CREAT | O_TRUNC, 0666));
    if (!j.ok())
        fail(errno);
    try {
        writeAll(j.get(), journalImage(entry.oldSize, entry.offset, entry.saved), 0);
        forceToDisk(j.get());
        syncFolder(journal);
    } catch (const InOutError&) {
        j.closeQuietly();
        removeQuietly(journal);
        throw;
    }

    // 2. The change itself, on the disk.
    try {
        writeAll(data.get(), bytes, offset);
        forceToDisk(data.get());
    } catch (const InOutError&) {
        undo(data.get(), entry, journal);
        throw;
    }

    // 3. The journal's removal makes the change. One that fails leaves the journal as it was,
    // so the change is undone; a removal that happened is the change made, whatever follows.
    if (fileSystem().unlink(journal) != 0) {
        const int err = errno;
        undo(data.get(), entry, journal);
        fail(err);
    }
    try {
        syncFolder(journal);
    } catch (const InOutError&) {
        // The journal's name may come back after a power loss: marked as done on the disk, it
        // then undoes nothing.
        const ssize_t put = fileSystem().pwrite(j.get(), kDoneMark, sizeof kDoneMark, 0);
        if (put != static_cast<ssize_t>(sizeof kDoneMark) || fileSystem().fsync(j.get()) != 0)
            return Durability::NotYetCertain;
    }
    return Durability::Certain;
}
