#pragma once

#include <string>
#include <string_view>

// Changes to files that come through a failing call or a power loss whole: afterwards the file
// holds exactly its old or exactly its new bytes, and a change that returned normally is on the
// disk. Every failure is thrown as InOutError.

// Makes the entries of the folder of `path` (a new, renamed or removed file) durable. A failed
// sync is tried once more before it is thrown.
void syncFolder(const std::string& path);

// Replaces the file `path` (or creates it) with `bytes`: they go to `tempPath` in the same
// folder first, are forced to the disk and renamed over `path`. With `exclusiveTemp` an existing
// file at `tempPath` is not overwritten: the call fails with EEXIST's code instead.
void replaceFile(const std::string& path, const std::string& tempPath, std::string_view bytes,
                 bool exclusiveTemp = false);

// Makes `to` a copy of the file `from` in the same way: the bytes go to `tempPath` in the folder
// of `to`, are forced to the disk and renamed to `to`. `from` is read a block at a time.
void copyFile(const std::string& from, const std::string& to, const std::string& tempPath);

// The rollback journal kept beside `path` while writeInPlace changes it.
std::string journalPathOf(const std::string& path);

// Writes `bytes` at byte `offset` of the existing file `path`, extending it when they reach
// past its end. The bytes about to be overwritten and the old length go to a journal first, so
// that a write cut short by a failure or a power loss can be rolled back; its cost does not grow
// with the file.
void writeInPlace(const std::string& path, long long offset, std::string_view bytes);

// Rolls back a writeInPlace on `path` that never finished, and removes its journal; a journal
// that was never completely written is just removed. Every reader and writer of `path` calls
// this first. Returns true when a write was rolled back.
bool recoverInterruptedWrite(const std::string& path);
