#include "PrintDialog.h"

#include "Errors.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPdfWriter>

namespace {

struct Pending {
    bool set = false;
    std::optional<QString> pdfPath;
} pending;

PrintEntry entry = nullptr;

// The resolution of a printer at its high resolution, which the module's printer uses.
constexpr int kPrinterResolution = 1200;

} // namespace

QString PrintDialog::modulePath() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(TELSTATION_PRINT_MODULE)));
}

void PrintDialog::loadModule() {
    if (entry)
        return;
    const QString path = modulePath();
    QLibrary module(path);
    if (!module.load())
        throw AppError(toCp(QStringLiteral("Печать не начата: модуль печати «%1» не загружен.\n%2")
                                .arg(QDir::toNativeSeparators(path), module.errorString())));
    // The module stays loaded for the rest of the run.
    entry = reinterpret_cast<PrintEntry>(module.resolve(kPrintEntry));
    if (!entry)
        throw AppError(
            toCp(QStringLiteral("Печать не начата: в модуле печати «%1» нет функции печати.\n%2")
                     .arg(QDir::toNativeSeparators(path), module.errorString())));
}

PrintOutcome PrintDialog::Execute(const PrintJob& job, QWidget* parent) {
    PrintOutcome outcome;
    if (pending.set) {
        pending.set = false;
        if (!pending.pdfPath)
            return outcome;
        QPdfWriter writer(*pending.pdfPath);
        writer.setResolution(kPrinterResolution);
        writer.setPageLayout(job.layout);
        writer.setTitle(job.title);
        outcome.chosen = true;
        outcome.target = *pending.pdfPath;
        outcome.pages = job.paint(writer, 0, 0);
        return outcome;
    }
    loadModule();
    entry(job, parent, outcome);
    return outcome;
}

void PrintDialog::setNextAnswer(std::optional<QString> pdfPath) {
    pending.set = true;
    pending.pdfPath = std::move(pdfPath);
}
