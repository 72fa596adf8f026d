// Qt's print dialog and printer, built as a module of their own: the program loads it the first
// time the operator prints, so that a start does not load Qt's print support.
#include "PrintJob.h"

#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT void telstationPrint(const PrintJob& job, QWidget* parent,
                                              PrintOutcome& outcome) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(job.layout);
    printer.setDocName(job.title);
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        // Pages are chosen on paper: the whole list is printed.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    outcome.chosen = true;
    outcome.target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    outcome.pages = job.paint(printer);
}
