#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;
struct TAbonent;

// The list on paper: a heading (the title, the date and time, the counts and the total debt)
// above a table of the subscribers with their name, phone, charge, paid amount, balance and
// activity, its heading row repeated on every page, and the page number of how many at the foot
// of each page. Printed, or kept as a PDF.
namespace ListReport {

enum class Which {
    All,     // every subscriber, in the order given
    Debtors, // the debtors, largest debt first
};

// The report's title: "Список абонентов" or "Абоненты-должники".
QString title(Which which);

// The document of the records at `positions` (in that order; for the debtors, those of them
// that owe, by debt). `note` (what the list leaves out of the data file, say) goes under the
// heading when it is not empty.
std::unique_ptr<QTextDocument> document(const std::vector<TAbonent>& records,
                                        const std::vector<int>& positions, Which which,
                                        const QDateTime& when, const QString& note = {});

// Lays the document out in the device's pages and paints them, the page numbers under them;
// returns the number of pages, 0 when the device cannot be painted on (a printer that is not
// there, a file that cannot be made).
int paint(QTextDocument& document, QPagedPaintDevice& device);

// The document as the bytes of an A4 PDF file.
QByteArray pdf(QTextDocument& document, const QString& title);

} // namespace ListReport
