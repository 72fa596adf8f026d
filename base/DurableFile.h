#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Changes to files that come through a failing call or a power loss whole: afterwards the file
// holds exactly its old or its new bytes, and a change that returned normally is in place. A
// change that throws (InOutError) was not made.

// How sure a change that was made is to survive a power loss.
enum class Durability {
    // On the disk.
    Certain,
    // In place, but the disk did not confirm the new name (the folder could not be synced): a
    // power loss before the system writes it out may bring the old file back.
    NotYetCertain,
};

// Makes the entries of the folder of `path` (a new, renamed or removed file) durable. A failed
// sync is tried once more before it is thrown.
void syncFolder(const std::string& path);

// Replaces the file `path` (or creates it) with `bytes`: they go to `tempPath` in the same
// folder first, are forced to the disk and renamed over `path`. With `exclusiveTemp` an existing
// file at `tempPath` is not overwritten: the call fails with EEXIST's code instead. A failure
// before the rename removes the temporary file.
[[nodiscard]] Durability replaceFile(const std::string& path, const std::string& tempPath,
                                     std::string_view bytes, bool exclusiveTemp = false);

// Replaces the file `path` in the same way with the byte ranges [first, second) of its own
// present content, in the order given, copied a block at a time.
using ByteRanges = std::vector<std::pair<long long, long long>>;
[[nodiscard]] Durability replaceWithPartsOf(const std::string& path, const std::string& tempPath,
                                            const ByteRanges& ranges);

// Makes `to` a copy of the file `from` in the same way: the bytes go to `tempPath` in the folder
// of `to`, are forced to the disk and renamed to `to`. `from` is read a block at a time.
[[nodiscard]] Durability copyFile(const std::string& from, const std::string& to,
                                  const std::string& tempPath);

// The rollback journal kept beside `path` while writeInPlace changes it.
std::string journalPathOf(const std::string& path);

// Writes `bytes` at byte `offset` of the existing file `path`, extending it when they reach
// past its end. The bytes about to be overwritten and the old length go to a journal first, so
// that a write cut short by a failure or a power loss can be rolled back; its cost does not grow
// with the file. Removing the journal is what makes the change: when the removal cannot be
// confirmed on the disk, the journal is marked as done through its still open descriptor
// instead, and only when that fails too is the change NotYetCertain.
[[nodiscard]] Durability writeInPlace(const std::string& path, long long offset,
                                      std::string_view bytes);

// Several such writes, made together or not at all: one journal, beside the first file, holds
// what each is about to overwrite, and its removal makes them all.
struct InPlaceWrite {
    std::string path;
    long long offset = 0;
    std::string bytes;
};
[[nodiscard]] Durability writeInPlace(const std::vector<InPlaceWrite>& writes);

// What a rollback put back: the bytes at `offset` and the file's length before the write.
struct UndoneWrite {
    long long offset = 0;
    long long oldSize = 0;
    std::string restored;
};

// Rolls back a writeInPlace on `path` (and the files changed with it) that never finished, and
// removes its journal; a journal that was never completely written, or that is marked as done,
// is just removed. Every reader and writer of `path` calls this first. Tells what was rolled
// back of `path`, if anything.
std::optional<UndoneWrite> recoverInterruptedWrite(const std::string& path);
