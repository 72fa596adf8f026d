#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// What a path names, as far as the store cares.
enum class PathKind { Missing, File, Folder };

// Every file access of the store goes through this interface, shaped after the POSIX calls:
// a failing call returns -1 and leaves the reason in errno. Tests install their own
// implementation to make a chosen call fail or to play a power loss.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) = 0;
    virtual off_t size(int fd) = 0;
    virtual int truncate(int fd, off_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int unlink(const std::string& path) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Gives the file `from` the second name `to` (a hard link); an existing `to` is EEXIST.
    virtual int link(const std::string& from, const std::string& to) = 0;
    virtual int mkdir(const std::string& path, mode_t mode) = 0;
    // The names in the folder `path`, "." and ".." left out, in no particular order.
    virtual int listFolder(const std::string& path, std::vector<std::string>& names) = 0;
    // Makes a rename, a removal or a new file in the folder of `path` durable.
    virtual int syncFolderOf(const std::string& path) = 0;
    // Tells what `path` names; a path that does not exist is Missing, not a failure.
    virtual int stat(const std::string& path, PathKind& kind) = 0;
    // Whether this process may write the file or folder `path` (0), or why not (-1 and errno):
    // EACCES for its rights, EROFS for a file system mounted read-only.
    virtual int mayWrite(const std::string& path) = 0;
};

// The folder part of a path: "." for a bare name.
std::string folderOf(const std::string& path);

// The file system in use: the real one unless a test has installed another.
FileSystem& fileSystem();

// Installs a replacement (not owned); nullptr restores the real file system.
void setFileSystem(FileSystem* fs);

// The real file system, for wrappers that forward to it.
FileSystem& realFileSystem();

// What `path` names; throws InOutError when that cannot be told.
PathKind pathKind(const std::string& path);
class InOutError;
// The failure to report for an open of `path` that failed with `err`: a missing file in a
// folder that does not exist is an invalid name rather than a missing file.
InOutError openFailure(const std::string& path, int err);

// True when `path` is a file (not a folder); throws InOutError when that cannot be told.
bool fileExists(const std::string& path);
