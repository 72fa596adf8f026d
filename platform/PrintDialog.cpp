#include "PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

struct Pending {
    bool set = false;
    std::optional<QString> pdfPath;
} pending;

} // namespace

bool PrintDialog::Execute(QPrinter& printer, QWidget* parent) {
    if (pending.set) {
        pending.set = false;
        if (!pending.pdfPath)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pending.pdfPath);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // Pages are chosen on paper: the whole list is printed.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

void PrintDialog::setNextAnswer(std::optional<QString> pdfPath) {
    pending.set = true;
    pending.pdfPath = std::move(pdfPath);
}
