#pragma once

#include <QLockFile>
#include <QString>

// One program per data folder: two copies working on the same "abonent" would each show a list
// the other has changed. The lock is a file beside the data; a copy that crashed leaves no stuck
// lock, since the next start finds its process gone.
class DataFolderLock {
public:
    DataFolderLock();

    // Takes the current folder for this program, for as long as the object lives. Returns false
    // when another running copy holds it; a folder where no lock can be made at all (read-only)
    // is not refused, as nothing can be written there anyway.
    bool take();
    // What the operator is told when take() returned false.
    QString refusal() const;

private:
    QLockFile lock_;
};
