#pragma once

#include "TAbonent.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QPagedPaintDevice;

// The list on paper: a heading (the title, the date and time, the counts and the total debt)
// above a table of the subscribers with their name, phone, charge, paid amount, balance and
// activity, its heading row repeated on every page, and the page number of how many at the foot
// of each page. Printed, or kept as a PDF.
//
// The pages are laid out row by row, each row as high as its longest cell wrapped in its column:
// the time and memory of a report grow with its rows, and a page is painted only from its own.
namespace ListReport {

enum class Which {
    All,     // every subscriber, in the order given
    Debtors, // the debtors, largest debt first
};

// The report's title: "Список абонентов" or "Абоненты-должники".
QString title(Which which);

inline constexpr int kColumnCount = 7;
using Cells = std::array<QString, kColumnCount>;

class Report {
public:
    // The report of the records at `positions` (in that order; for the debtors, those of them
    // that owe, by debt). `note` (what the list leaves out of the data file, say) goes under the
    // heading when it is not empty. The records are copied: the report does not change with
    // the list.
    Report(const std::vector<TAbonent>& records, const std::vector<int>& positions, Which which,
           const QDateTime& when, const QString& note = {});

    const QString& title() const { return title_; }
    // The lines under the title: the date and time, the counts, the note.
    const QStringList& heading() const { return heading_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The texts of the table's heading row.
    static Cells headings();
    // The texts of row `row` (from 0): its number, then the record's.
    Cells cells(int row) const;

private:
    QString title_;
    QStringList heading_;
    std::vector<TAbonent> rows_;
};

// The number of pages the report takes on the device's pages.
int pageCount(const Report& report, QPagedPaintDevice& device);

// Paints the report's pages `from` to `to` (counted from 1; 0 and 0 for all of them; a range
// past the last page is cut to it) on the device, each with its page number of all of them;
// returns how many pages were painted, 0 when the device cannot be painted on (a printer that
// is not there, a file that cannot be made).
int paint(const Report& report, QPagedPaintDevice& device, int from = 0, int to = 0);

// The report as the bytes of an A4 PDF file.
QByteArray pdf(const Report& report);

} // namespace ListReport
