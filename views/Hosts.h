#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class ActivityList;
class CellTable;

// What each window of views/ needs of the main window, and nothing more. The main window hands
// itself to a window when it creates it.

// The subscriber dialog: which record the grid has selected, and what follows a change.
class SubscriberDialogHost {
public:
    virtual ~SubscriberDialogHost() = default;
    // 0-based position of the record in the grid's selected row.
    virtual int selectedPosition() const = 0;
    // After a change that was made: reload the table and the grid and recompute the balances; a
    // failure is reported as a failed reload after `done`, the change's own report.
    virtual void reloadAfterChange(const QString& done) = 0;
    // Recompute the grid's balance column.
    virtual void Raschet() = 0;
};

// The debtors window: the main grid it picks debtors from, and the switch-off.
class DebtorsHost {
public:
    virtual ~DebtorsHost() = default;
    virtual const CellTable& mainGrid() const = 0;
    // Activity text of the record shown in each grid row (index = row).
    virtual const ActivityList& AktivSpisok() const = 0;
    // Loads the record at `position` for a change, as the subscriber dialog shows it.
    virtual void PoiskSapis(long long position) = 0;
    // Switches the subscriber that PoiskSapis loaded off, in the data file.
    virtual void writeBackSwitchedOff() = 0;
    // Reloads the table and the grid: 2 from the data file.
    virtual void Sagruska(int mode) = 0;
};

// The chart window: how many loaded subscribers have an activity.
class ChartHost {
public:
    virtual ~ChartHost() = default;
    virtual int Podchet(std::string_view aktivnost) = 0;
};
