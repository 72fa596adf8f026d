#pragma once

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

// Qt's print dialog, in Russian through Qt's translation. Tests can answer it in advance.
class PrintDialog {
public:
    // Runs the dialog for `printer`; true when the operator chose to print.
    static bool Execute(QPrinter& printer, QWidget* parent);

    // The next dialog is not shown: it prints to the PDF file at `pdfPath`, or cancels when
    // there is none.
    static void setNextAnswer(std::optional<QString> pdfPath);
};
