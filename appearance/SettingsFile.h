#pragma once

#include "Channel.h"
#include "DataFolderFiles.h"
#include "DurableFile.h"
#include "TNastroiki.h"

// The settings file: one TNastroiki record, rewritten whenever the main window closes and read
// when it is first shown. The record in memory is the buffer of both: bytes a save does not
// write keep what the last read left there.
class SettingsFile {
public:
    TNastroiki Nastroiki{};
    Channel FNastroiki{sizeof(TNastroiki)};

    // Reads the file's record, when there is a file, and leaves the file open; a short file
    // leaves what could be read in the record and throws. Returns false when there is no file.
    bool read();
    // True when the record says the appearance is to be restored ("Вкл." exactly).
    bool restoreMarked() const;
    void close();

    // Starts a save; the file is not touched until finishSave.
    void beginSave();
    // Writes the marker for the state of the save-settings box over the start of the record.
    void setMarker(bool restore);
    // Replaces the file by one holding the record: the old or the new settings are there
    // whatever happens on the way.
    Durability finishSave();
};
