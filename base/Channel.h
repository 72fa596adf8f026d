#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A file of fixed-size records: bound to a name, opened, read and written by record position,
// closed. Every operation is checked as it returns and throws InOutError on failure; nothing
// is undone, so a channel stays open at whatever position it had reached.
class Channel {
public:
    explicit Channel(std::size_t recordSize);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::size_t recordSize() const { return recordSize_; }
    const std::string& name() const { return name_; }
    bool isOpen() const { return fd_ >= 0; }

    // Binds the channel to a file name. A file still open on the channel is closed first.
    void bind(std::string name);
    // Opens the existing file at record 0, for reading and writing unless readOnly.
    void reset(bool readOnly = false);
    // Creates the file, or truncates an existing one, and opens it at record 0.
    void rewrite();
    // Reads the record at the position into `record` and advances by one. When only part of a
    // record is left, that part is copied into `record` before the failure.
    void read(void* record);
    // Reads up to `count` records from the position on into `records` and returns how many, at
    // least one: those left in the block read ahead, or else at most a block's worth read
    // straight into `records`, with the same file call that read() would make. Fails as read()
    // does. The bytes after the records it returns may have been written over.
    std::size_t readSome(void* records, std::size_t count);
    // Writes the record at the position and advances by one; at the end it extends the file.
    void write(const void* record);
    // Moves to record n; checked only by the next read or write.
    void seek(long long n);
    // Number of complete records in the file.
    long long fileSize();
    long long filePos() const { return pos_; }
    bool eof() { return pos_ >= fileSize(); }
    // Forces what was written to the disk.
    void flush();
    void close();
    // Removes the bound file; the channel must be closed.
    void erase();
    // Renames the bound file (the channel must be closed) and binds the channel to the new name.
    // An existing file of that name is replaced in one step, made durable before this returns.
    void rename(const std::string& newName);

private:
    void openWith(int flags);
    void requireOpen(int codeWhenClosed) const;
    [[noreturn]] void failOpen(int err) const;
    void dropReadAhead() { bufLen_ = 0; }

    std::size_t recordSize_;
    std::string name_;
    int fd_ = -1;
    long long pos_ = 0;

    // Read-ahead for sequential reads: a block of whole records starting at record bufFirst_.
    std::vector<char> buf_;
    long long bufFirst_ = 0;
    std::size_t bufLen_ = 0;
};
