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
#include <utility>
#include <vector>

namespace {

// Journal layout, little-endian: the magic "TSJRNL02", the number of files, and for each the
// length of its name, the name, its old length, the offset of its change, the number of saved
// bytes and the saved bytes; then a checksum of everything after the magic. A journal is made
// whole and durable before any file changes, and the change is made by removing it. A journal
// whose magic has zeros in it was marked as done after its removal could not be confirmed (see
// writeInPlace); the magic is never written otherwise. Journals of one file written before,
// "TSJRNL01": the magic, the old length, the offset, the number of saved bytes, a checksum of
// those three and the saved bytes, then the saved bytes.
constexpr std::array<char, 8> kMagic = {'T', 'S', 'J', 'R', 'N', 'L', '0', '2'};
constexpr std::array<char, 8> kOneFileMagic = {'T', 'S', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kOneFileHeader = 8 + 4 * 8;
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

// What a change in place saves of one file to undo it.
struct JournalEntry {
    std::string path;
    std::uint64_t oldSize = 0;
    std::uint64_t offset = 0;
    std::string saved;
};

std::string journalImage(const std::vector<JournalEntry>& entries) {
    std::string out(kMagic.begin(), kMagic.end());
    putU64(out, entries.size());
    for (const JournalEntry& e : entries) {
        putU64(out, e.path.size());
        out.append(e.path);
        putU64(out, e.oldSize);
        putU64(out, e.offset);
        putU64(out, e.saved.size());
        out.append(e.saved);
    }
    putU64(out, checksum(out.data() + 8, out.size() - 8));
    return out;
}

// Reads a number or a text of the journal at `at`, moving on; false past the end.
bool take(const std::string& image, std::size_t end, std::size_t& at, std::uint64_t& value) {
    if (end - at < 8)
        return false;
    value = getU64(image.data() + at);
    at += 8;
    return true;
}
bool take(const std::string& image, std::size_t end, std::size_t& at, std::uint64_t length,
          std::string& text) {
    if (end - at < length)
        return false;
    text = image.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
}

// A journal of one file, as written before journals could hold several; its file is `path`.
bool parseOneFileJournal(const std::string& image, const std::string& path,
                         std::vector<JournalEntry>& entries) {
    if (image.size() < kOneFileHeader ||
        !std::equal(kOneFileMagic.begin(), kOneFileMagic.end(), image.begin()))
        return false;
    const std::uint64_t savedLen = getU64(image.data() + 24);
    if (savedLen != image.size() - kOneFileHeader)
        return false;
    std::uint64_t sum = checksum(image.data() + 8, 24);
    sum = checksum(image.data() + kOneFileHeader, savedLen, sum);
    if (sum != getU64(image.data() + 32))
        return false;
    entries = {
        {path, getU64(image.data() + 8), getU64(image.data() + 16), image.substr(kOneFileHeader)}};
    return true;
}

// A journal is played back only when its magic is whole and every other byte of it is as it
// was written. Anything else was cut short before the files changed, or marked as done after.
bool parseJournal(const std::string& image, const std::string& path,
                  std::vector<JournalEntry>& entries) {
    if (parseOneFileJournal(image, path, entries))
        return true;
    if (image.size() < 8 + 8 + 8 || !std::equal(kMagic.begin(), kMagic.end(), image.begin()))
        return false;
    const std::size_t end = image.size() - 8;
    if (checksum(image.data() + 8, end - 8) != getU64(image.data() + end))
        return false;
    std::size_t at = 8;
    std::uint64_t count = 0;
    if (!take(image, end, at, count))
        return false;
    entries.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry e;
        std::uint64_t nameLen = 0;
        std::uint64_t savedLen = 0;
        if (!take(image, end, at, nameLen) || !take(image, end, at, nameLen, e.path) ||
            !take(image, end, at, e.oldSize) || !take(image, end, at, e.offset) ||
            !take(image, end, at, savedLen) || !take(image, end, at, savedLen, e.saved))
            return false;
        entries.push_back(std::move(e));
    }
    return at == end;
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
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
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

// Puts the old bytes and lengths back in place from memory, after a change itself or its commit
// failed. When that fails too, the journal, untouched and on the disk, rolls the files back at
// the next recovery; once it is done, a journal that stays or comes back rolls them back to the
// same bytes, so its removal needs no check.
void undo(const std::vector<int>& fds, const std::vector<JournalEntry>& entries,
          const std::string& journal) {
    try {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            writeAll(fds[i], entries[i].saved, static_cast<long long>(entries[i].offset));
            if (fileSystem().truncate(fds[i], static_cast<off_t>(entries[i].oldSize)) != 0)
                fail(errno);
            forceToDisk(fds[i]);
        }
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
    std::vector<JournalEntry> entries;
    if (!parseJournal(image, path, entries)) {
        // Cut short before the change began, or marked as done after it was made: it means
        // nothing, and one that cannot be removed now is rewritten by the next change.
        removeQuietly(journal);
        return std::nullopt;
    }
    std::optional<UndoneWrite> undone;
    for (JournalEntry& entry : entries) {
        Fd file(fileSystem().open(entry.path, O_RDWR, 0));
        if (!file.ok()) {
            // A file gone since holds nothing to put back.
            if (errno != ENOENT)
                fail(errno);
            continue;
        }
        writeAll(file.get(), entry.saved, static_cast<long long>(entry.offset));
        if (fileSystem().truncate(file.get(), static_cast<off_t>(entry.oldSize)) != 0)
            fail(errno);
        forceToDisk(file.get());
        file.closeChecked();
        if (entry.path == path)
            undone = UndoneWrite{static_cast<long long>(entry.offset),
                                 static_cast<long long>(entry.oldSize), std::move(entry.saved)};
    }
    // Once the files are back, the journal would only put back the same bytes again.
    removeQuietly(journal);
    return undone;
}

Durability writeInPlace(const std::string& path, long long offset, std::string_view bytes) {
    return writeInPlace({{path, offset, std::string(bytes)}});
}

Durability writeInPlace(const std::vector<InPlaceWrite>& writes) {
    const std::string journal = journalPathOf(writes.front().path);
    recoverInterruptedWrite(writes.front().path);
    std::vector<Fd> files;
    std::vector<int> fds;
    std::vector<JournalEntry> entries;
    files.reserve(writes.size());
    for (const InPlaceWrite& w : writes) {
        files.emplace_back(fileSystem().open(w.path, O_RDWR, 0));
        if (!files.back().ok())
            throw openFailure(w.path, errno);
        fds.push_back(files.back().get());
        JournalEntry entry;
        entry.path = w.path;
        entry.oldSize = static_cast<std::uint64_t>(sizeOf(fds.back()));
        entry.offset = static_cast<std::uint64_t>(w.offset);
        if (entry.offset < entry.oldSize) {
            const auto n = std::min<std::uint64_t>(w.bytes.size(), entry.oldSize - entry.offset);
            entry.saved = readAll(fds.back(), w.offset, static_cast<std::size_t>(n));
        }
        entries.push_back(std::move(entry));
    }

    // 1. The journal, whole and durable, before the first byte of a file changes.
    Fd j(fileSystem().open(journal, O_RDWR | O_CREAT | O_TRUNC, 0666));
    if (!j.ok())
        fail(errno);
    try {
        writeAll(j.get(), journalImage(entries), 0);
        forceToDisk(j.get());
        syncFolder(journal);
    } catch (const InOutError&) {
        j.closeQuietly();
        removeQuietly(journal);
        throw;
    }

    // 2. The changes themselves, on the disk.
    try {
        for (std::size_t i = 0; i < writes.size(); ++i) {
            writeAll(fds[i], writes[i].bytes, writes[i].offset);
            forceToDisk(fds[i]);
        }
    } catch (const InOutError&) {
        undo(fds, entries, journal);
        throw;
    }

    // 3. The journal's removal makes the change, of every file at once. One that fails leaves
    // the journal as it was, so the change is undone; a removal that happened is the change
    // made, whatever follows.
    if (fileSystem().unlink(journal) != 0) {
        const int err = errno;
        undo(fds, entries, journal);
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
