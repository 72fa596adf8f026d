#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class CellTable;

// What the subscriber views need of the main window: its store operations, its grid and its
// selection. The main window implements it and hands itself to the views it creates.
class MainOps {
public:
    virtual ~MainOps() = default;

    // Reload the table and the grid: 1 through the open dialog, 2 from the data file.
    virtual void Sagruska(int mode) = 0;
    // Recompute the grid's balance column.
    virtual void Raschet() = 0;
    // Number of loaded subscribers whose activity equals the text.
    virtual int Podchet(std::string_view aktivnost) = 0;
    // Write the table: 1 to a file picked in the save dialog, 2 as a new data file followed by
    // the subscriber dialog's record.
    virtual void SAve(int mode) = 0;
    virtual void Addsapis() = 0;
    virtual void PoiskSapis(long long position) = 0;
    virtual void EditSapis() = 0;
    // Switch the subscriber that PoiskSapis loaded off, in the data file.
    virtual void writeBackSwitchedOff() = 0;
    // An edit was abandoned: let go of the data file.
    virtual void releaseDataFile() = 0;
    virtual bool dataFileExists() const = 0;
    // After a change that was made: reload the table and the grid and recompute the balances;
    // a failure is reported as a failed reload after `done`, the change's own report.
    virtual void reloadAfterChange(const QString& done) = 0;

    // 0-based position of the record in the grid's selected row.
    virtual int selectedPosition() const = 0;
    // The main grid's cells and the activity of each grid row.
    virtual const CellTable& mainGrid() const = 0;
    virtual const std::vector<std::string>& AktivSpisok() const = 0;
};
