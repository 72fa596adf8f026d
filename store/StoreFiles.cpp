/*
 * Reads the data file in whole records for the store's operations and words the reason when a file
 * call fails. A ReadFd holds the descriptor, and its reads turn a record position into a byte
 * offset for pread, so they depend on no current file position. A size or read call that fails
 * throws InOutError made from errno. reasonOf and whyNotWritable return phrases without a closing
 * full stop, to be set into longer messages.
 */
#include "StoreFiles.h"

#include "CpLiteral.h"
#include "DataFolderFiles.h"
#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace storefiles {

namespace {

constexpr auto kDataFileIsFolder =
    cpLiteral(u8"Вместо файла данных «abonent» в папке лежит папка с тем же именем. Уберите "
              u8"или переименуйте её: пока она там, список абонентов не читается и не "
              u8"записывается.");

} // namespace

std::string reasonOf(int code) {
    switch (code) {
    case ioc::FileNotFound:
        return cpLiteral(u8"папка или файл не найдены").c_str();
    case ioc::InvalidFilename:
        return cpLiteral(u8"на месте папки лежит файл с тем же именем или имя недопустимо").c_str();
    case ioc::TooManyOpenFiles:
        return cpLiteral(u8"открыто слишком много файлов").c_str();
    case ioc::AccessDenied:
        return cpLiteral(u8"нет прав на запись в папку или на чтение файла данных").c_str();
    case ioc::DiskFull:
        return cpLiteral(u8"на диске не хватает места").c_str();
    case ioc::IoDevice:
        return cpLiteral(u8"ошибка чтения или записи на диске").c_str();
    default:
        return cpLiteral(u8"ошибка ввода-вывода ").c_str() + std::to_string(code);
    }
}

std::string whyNotWritable(int err) {
    switch (err) {
    case EROFS:
        return cpLiteral(u8"диск подключён только для чтения").c_str();
    case EACCES:
    case EPERM:
        return cpLiteral(u8"у программы нет прав на запись").c_str();
    default:
        return reasonOf(ioCodeFromErrno(err));
    }
}

std::string dataFolderPath() {
    // The error_code overload keeps a failing lookup from throwing, so a message that names the
    // folder can still be built, with "." in its place.
    std::error_code ec;
    const auto path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

PathKind dataFileKind() {
    const PathKind kind = pathKind(kDataFileName);
    if (kind == PathKind::Folder)
        throw AppError(kDataFileIsFolder.c_str());
    return kind;
}

ReadFd::ReadFd(const char* path) : fd_(fileSystem().open(path, O_RDONLY, 0)) {
    // Throwing here means the destructor does not run, so close is never called with a negative
    // descriptor.
    if (fd_ < 0)
        throw openFailure(path, errno);
}

ReadFd::~ReadFd() { fileSystem().close(fd_); }

long long ReadFd::bytes() const {
    const off_t n = fileSystem().size(fd_);
    if (n < 0)
        throw InOutError(ioCodeFromErrno(errno));
    return static_cast<long long>(n);
}

bool ReadFd::endsLine() const {
    const long long size = bytes();
    if (size == 0)
        return true;
    char last = 0;
    const ssize_t n = fileSystem().pread(fd_, &last, 1, static_cast<off_t>(size - 1));
    if (n < 0)
        throw InOutError(ioCodeFromErrno(errno));
    // A read of 0 bytes means the file became shorter after its size was taken; that counts as no
    // line feed.
    return n == 1 && last == '\n';
}

long long ReadFd::read(TAbonent* into, long long first, long long count, long long& got) const {
    // One mebibyte rounded down to whole records: a record of 100 bytes, for example, would give
    // 1048500.
    constexpr std::size_t kBlock = (1 << 20) / kAbonentSize * kAbonentSize;
    auto* out = reinterpret_cast<char*>(into);
    const auto total = static_cast<std::size_t>(count) * kAbonentSize;
    std::size_t done = 0;
    // Set before the first read, so that a failure at once still reports 0 records.
    got = 0;
    while (done < total) {
        // pread may return less than was asked, even part of a record; the next turn goes on from
        // the exact byte reached.
        const ssize_t n =
            fileSystem().pread(fd_, out + done, std::min(kBlock, total - done),
                               static_cast<off_t>(offsetOf(first)) + static_cast<off_t>(done));
        if (n < 0)
            throw InOutError(ioCodeFromErrno(errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        // Only complete records count: bytes for two and a half records give 2.
        got = static_cast<long long>(done / kAbonentSize);
    }
    return got;
}

std::tm backupTime(const std::string& path) {
    std::tm t{};
    const std::string prefix = std::string(kDataFileName) + "-";
    // The last occurrence is taken, because a folder earlier in the path may contain the same
    // text.
    const auto at = path.rfind(prefix);
    if (at == std::string::npos)
        return t;
    // 17 characters hold "2026-12-16-084512"; a suffix such as "-2" is cut off.
    const std::string stamp = path.substr(at + prefix.size(), 17);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // All six numbers must be found, or the result stays all zeros. tm counts years from 1900 and
    // months from 0, so 2026-12 becomes 126 and 11.
    if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d-%2d%2d%2d", &y, &mo, &d, &h, &mi, &sec) == 6) {
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = sec;
    }
    return t;
}

} // namespace storefiles
