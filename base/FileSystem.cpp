#include "FileSystem.h"

#include "Errors.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixFileSystem final : public FileSystem {
public:
    int open(const std::string& path, int flags, mode_t mode) override {
        int fd;
        do
            fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);
        return fd;
    }
    ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) override {
        ssize_t r;
        do
            r = ::pread(fd, buf, n, offset);
        while (r < 0 && errno == EINTR);
        return r;
    }
    ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) override {
        // A regular file takes the whole block unless the disk is full; loop over partial
        // writes so that a short count really means that no more would fit.
        std::size_t done = 0;
        const char* p = static_cast<const char*>(buf);
        while (done < n) {
            const ssize_t r = ::pwrite(fd, p + done, n - done, offset + static_cast<off_t>(done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                if (done > 0)
                    break;
                return -1;
            }
            if (r == 0)
                break;
            done += static_cast<std::size_t>(r);
        }
        return static_cast<ssize_t>(done);
    }
    off_t size(int fd) override {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return -1;
        return st.st_size;
    }
    int truncate(int fd, off_t size) override {
        int r;
        do
            r = ::ftruncate(fd, size);
        while (r < 0 && errno == EINTR);
        return r;
    }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str());
    }
    int link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str());
    }
    int mkdir(const std::string& path, mode_t mode) override { return ::mkdir(path.c_str(), mode); }
    int listFolder(const std::string& path, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(path.c_str());
        if (!dir)
            return -1;
        names.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
            errno = 0;
        }
        const int saved = errno;
        ::closedir(dir);
        errno = saved;
        return saved == 0 ? 0 : -1;
    }
    int syncFolderOf(const std::string& path) override {
        const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        const int r = ::fsync(fd);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return r;
    }
    int stat(const std::string& path, PathKind& kind) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return -1;
            kind = PathKind::Missing;
            return 0;
        }
        kind = S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
        return 0;
    }
    int mayWrite(const std::string& path) override {
        // The effective user's rights, as an open for writing would see them.
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS);
    }
};

PosixFileSystem realFs;
FileSystem* current = &realFs;

} // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

FileSystem& fileSystem() { return *current; }
void setFileSystem(FileSystem* fs) { current = fs ? fs : &realFs; }
FileSystem& realFileSystem() { return realFs; }

PathKind pathKind(const std::string& path) {
    PathKind kind = PathKind::Missing;
    if (fileSystem().stat(path, kind) != 0)
        throw InOutError(ioCodeFromErrno(errno));
    return kind;
}

bool fileExists(const std::string& path) { return pathKind(path) == PathKind::File; }

InOutError openFailure(const std::string& path, int err) {
    if (err == ENOENT) {
        if (path.empty())
            return InOutError(ioc::FileNotFound);
        PathKind folder = PathKind::Folder;
        if (fileSystem().stat(folderOf(path), folder) == 0 && folder != PathKind::Folder)
            return InOutError(ioc::InvalidFilename);
    }
    return InOutError(ioCodeFromErrno(err));
}
