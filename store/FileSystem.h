#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// Every file access of the store goes through this interface, shaped after the POSIX calls:
// a failing call returns -1 (or false) and leaves the reason in errno. Tests install their
// own implementation to make a chosen call fail.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t pread(int fd, void* buf, std::size_t n, off_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t offset) = 0;
    virtual off_t size(int fd) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int unlink(const std::string& path) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Makes a rename or a new file in the folder of `path` durable.
    virtual int syncFolderOf(const std::string& path) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;
};

// The folder part of a path: "." for a bare name.
std::string folderOf(const std::string& path);

// The file system in use: the real one unless a test has installed another.
FileSystem& fileSystem();

// Installs a replacement (not owned); nullptr restores the real file system.
void setFileSystem(FileSystem* fs);

// The real file system, for wrappers that forward to it.
FileSystem& realFileSystem();
