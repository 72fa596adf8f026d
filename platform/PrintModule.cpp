// Qt's print dialog and printer, built as a module of their own: the program loads it the first
// time the operator prints, so that a start does not load Qt's print support.
#include "PrintJob.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

extern "C" Q_DECL_EXPORT void telstationPrint(const PrintJob& job, QWidget* parent,
                                              PrintOutcome& outcome) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(job.layout);
    printer.setDocName(job.title);
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        // The whole list, or a range of its pages (a sheet spoilt in the printer, say); there
        // is no selection or current page on paper.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The range offered is the whole list on the paper set now; another paper or printer
        // chosen in the dialog may take more pages, so the boxes go further (a page past the
        // last is not printed).
        const int pages = std::max(1, job.pageCount(printer));
        dialog.setMinMax(1, std::max(9999, 2 * pages));
        printer.setFromTo(1, pages);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    outcome.chosen = true;
    outcome.target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    const bool range = printer.printRange() == QPrinter::PageRange;
    outcome.pages =
        job.paint(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
}
