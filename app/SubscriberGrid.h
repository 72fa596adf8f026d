#pragma once

#include "Hosts.h"

#include <functional>

class DialogFields;
class StringGrid;
class SubscriberStore;
class QWidget;

// The main grid over the subscriber store: the loads, balances and counts the windows ask for,
// and what the operator is told when a change was made but the list could not be read again.
class SubscriberGrid : public DebtorsHost, public ChartHost {
public:
    // `fields` gives the subscriber dialog's fields, which a record read for a change goes into;
    // `window` is the parent of the messages.
    SubscriberGrid(SubscriberStore& store, StringGrid& grid, QWidget* window,
                   std::function<DialogFields&()> fields);

    // The column headings and widths.
    void showHeadings();
    // Loads the data file into the table and the grid; a missing data file is a message.
    void load();
    // Exports the table: 1 to a file picked in the save dialog. (The subscriber dialog makes the
    // data file itself when it writes the first subscriber.)
    void SAve(int mode);
    void Raschet();
    // After a change that was made: reload and recompute the balances; a failure is reported
    // as a failed reload after `done`, the change's own report.
    void reloadAfterChange(const QString& done);
    // When the grid no longer shows the data file (a reload after a change failed), reloads it
    // and asks the operator to pick again; returns true then.
    bool resyncIfStale();
    // Deletes the record at `position` once `confirm` says so. Returns true when a subscriber
    // was deleted.
    bool deleteAt(int position, const std::function<bool()>& confirm);
    // What follows a delete: a reload, reported as a failed one after a subscriber was deleted.
    void reloadAfterDelete(bool deleted);

    // DebtorsHost, ChartHost
    const CellTable& mainGrid() const override;
    const ActivityList& AktivSpisok() const override;
    void PoiskSapis(long long position) override;
    void writeBackSwitchedOff() override;
    // 1 binds a file picked in the open dialog, 2 loads the data file.
    void Sagruska(int mode) override;
    int Podchet(std::string_view aktivnost) override;

private:
    SubscriberStore& store_;
    StringGrid& grid_;
    QWidget* window_;
    std::function<DialogFields&()> fields_;
};
