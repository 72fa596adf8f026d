#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// A document to print: its name in the dialog and the printer's queue, the layout of its pages,
// and how its pages are painted.
struct PrintJob {
    QString title;
    QPageLayout layout;
    // The pages it takes on the device, for the dialog's page range.
    std::function<int(QPagedPaintDevice&)> pageCount;
    // Paints pages `from` to `to` (from 1; 0 and 0 for all) on the device; returns how many, 0
    // when the device cannot be painted on.
    std::function<int(QPagedPaintDevice&, int from, int to)> paint;
};

// What became of a print job.
struct PrintOutcome {
    bool chosen = false; // the operator chose to print; false when the dialog was cancelled
    int pages = 0;       // the pages painted
    QString target;      // the printer's name, or the file printed to
};

// The print module's entry, exported under kPrintEntry: shows Qt's print dialog for the job and
// prints it on the printer chosen. What the job's painting throws goes through to the caller.
using PrintEntry = void (*)(const PrintJob& job, QWidget* parent, PrintOutcome& outcome);
inline constexpr char kPrintEntry[] = "telstationPrint";
