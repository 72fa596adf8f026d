#pragma once

#include "PrintJob.h"

#include <QString>

#include <optional>

class QWidget;

// Qt's print dialog, in Russian through Qt's translation. It and the printer come from the print
// module, loaded the first time the operator prints, from the program's private library folder
// beside its bin/ (in the build tree as when installed). Tests can answer it in advance.
class PrintDialog {
public:
    // Runs the dialog for `job` and prints it on the printer the operator chose.
    // Throws AppError when the print module cannot be loaded.
    static PrintOutcome Execute(const PrintJob& job, QWidget* parent);

    // The next dialog is not shown, nor the module loaded: the job is printed to the PDF file at
    // `pdfPath`, as a printer would print it there, or cancelled when there is none.
    static void setNextAnswer(std::optional<QString> pdfPath);

    // Loads the print module unless it is loaded; throws AppError when it cannot be.
    static void loadModule();
    // Where the print module is looked for.
    static QString modulePath();
};
