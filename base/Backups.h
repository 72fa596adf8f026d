#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Dated copies of a file kept in a folder of their own. A copy of "abonent" made at 08:45:12
// on 16 December 2026 is named "abonent-2026-12-16-084512"; another one in the same second
// "abonent-2026-12-16-084512-2", then "-3" and so on, so that the names tell the order in
// which the copies were made. Files in the folder named otherwise are not copies and are never
// touched, except the temporary "abonent.new" that a copy is written to before it is named.

// The time a copy is dated with, as the local calendar gives it; tests set a clock of their own.
using BackupClock = std::function<std::tm()>;
std::tm localTimeNow();

// The name of the copy of `file` dated `when`; `number` 1 is the first copy of that second.
std::string backupName(const std::string& file, const std::tm& when, int number = 1);

// The paths of the copies of `file` in `folder`, oldest first; none when there is no folder.
// Throws InOutError when the folder cannot be read.
std::vector<std::string> backupsOf(const std::string& file, const std::string& folder);

enum class BackupBy {
    // The bytes are copied: the file is about to be changed in place.
    Copy,
    // The file gets a second name in the folder (a hard link): it is about to be replaced by a
    // new file, so its bytes stay as they are. Where the file system has no hard links, a copy.
    Link,
};

// Keeps `file` as it is now as a copy in `folder` (made when missing) dated `when`, and removes
// the oldest copies beyond `keep`. The copy has reached the disk when this returns. Returns its
// path, or an empty string when `file` is missing or empty and needs no copy. Throws InOutError
// when the copy cannot be made; nothing else is changed then. The copy at `spare` (a path as
// this returns them), if any, is not removed, however old.
std::string backUp(const std::string& file, const std::string& folder, const std::tm& when,
                   BackupBy how, std::size_t keep, const std::string& spare = {});
