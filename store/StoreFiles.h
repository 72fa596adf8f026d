#pragma once

#include "FileSystem.h"
#include "TAbonent.h"

#include <ctime>
#include <string>
#include <string_view>

// What the store's operations share: the data file read record by record, its records' bytes
// and places, and the operator's words for why a file call failed. For the store's own files.
namespace storefiles {

// Why a file call failed, in the operator's words.
std::string reasonOf(int code);
// Why the folder or a file in it cannot be written, from the errno of the check.
std::string whyNotWritable(int err);
// The data folder as the operator finds it: the full path of the current folder.
std::string dataFolderPath();
// What lies at the data file's name; a folder there is refused.
PathKind dataFileKind();
// When a backup copy was made, from its name ("abonent-2026-12-16-084512", perhaps "-2").
std::tm backupTime(const std::string& path);

inline std::string_view bytesOf(const TAbonent& rec) {
    return {reinterpret_cast<const char*>(&rec), kAbonentSize};
}

constexpr long long offsetOf(long long position) {
    return position * static_cast<long long>(kAbonentSize);
}

// A descriptor for reading, closed on the way out: nothing read can be lost by a failed close.
class ReadFd {
public:
    explicit ReadFd(const char* path);
    ~ReadFd();
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;

    long long bytes() const;
    long long records() const { return bytes() / static_cast<long long>(kAbonentSize); }
    // Whether what is appended starts a line of its own: the file is empty or ends with a line
    // feed. A text file kept by hand or by a spreadsheet may end without one.
    bool endsLine() const;
    // Reads whole records from `first` on into `into` until `count` are read; returns how many
    // were, fewer only when the file ends first. A failing read throws after the records before
    // it are in place; `got` tells how many.
    long long read(TAbonent* into, long long first, long long count, long long& got) const;

private:
    int fd_;
};

} // namespace storefiles
