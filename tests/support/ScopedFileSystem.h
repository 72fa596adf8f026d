#pragma once

#include "FileSystem.h"

// Installs a file system for the lifetime of the object and puts back the one that was in use.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fs) : previous_(&fileSystem()) { setFileSystem(&fs); }
    ~ScopedFileSystem() { setFileSystem(previous_); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};
