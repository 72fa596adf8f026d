#pragma once

#include <QString>

// One program per data folder: two copies working on the same "abonent" would each show a list
// the other has changed. The lock is an flock held on the file "abonent.lock" beside the data for
// as long as the program runs; the system lets it go when the program ends in any way, so a
// copy that crashed, or was killed while it made the file, leaves no stuck lock. The file names
// the holder's process for the operator.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Taken {
        // Held by this copy (in a folder it cannot write, the lock file does not name it).
        Yes,
        // Another running copy holds it.
        ByAnother,
        // No lock file can be opened (none there and none can be made, or a folder in its
        // place): a second copy would not be kept out.
        NotPossible,
    };
    // Takes the current folder for this program, for as long as the object lives.
    Taken take();
    // What the operator is told when take() gave ByAnother.
    QString refusal() const;

private:
    int fd_ = -1;
};
