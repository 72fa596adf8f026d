#include "ListReport.h"

#include "Rules.h"
#include "StatusTexts.h"
#include "Text.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace ListReport {

namespace {

const QLocale& russian() {
    static const QLocale locale(QLocale::Russian);
    return locale;
}

QFont reportFont(qreal points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

struct Column {
    const char16_t* heading;
    int percent;
    bool right;   // aligned to the right, as numbers are
    bool numeric; // digits, signs and blanks, as a rule
};
constexpr Column kColumns[kColumnCount] = {
    {u"№", 6, true, true},
    {u"Ф.И.О. абонента", 32, false, false},
    {u"Телефон", 16, false, true},
    {u"Сумма за МТР", 11, true, true},
    {u"Внесено", 11, true, true},
    {u"Остаток", 12, true, true},
    {u"Активность", 12, false, false},
};

const QColor kRules(128, 128, 128);
const QColor kHeadingShade(230, 230, 230);

// A text in the lines it takes in `width`: broken between words, or anywhere in a word longer
// than the width.
QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// Where everything goes on the device's pages.
class Layout {
public:
    Layout(const Report& report, QPagedPaintDevice& device)
        : device_(device), plain_(reportFont(9)), bold_(reportFont(9, true)),
          titleFont_(reportFont(14, true)), footFont_(reportFont(8)),
          plainMetrics_(plain_, &device), boldMetrics_(bold_, &device),
          titleMetrics_(titleFont_, &device), footMetrics_(footFont_, &device) {
        const QSizeF page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
        width_ = page.width();
        const qreal mm = device.logicalDpiY() / 25.4;
        pad_ = 0.8 * mm;
        rule_ = std::max<qreal>(1, 0.15 * mm);
        lineGap_ = 1.4 * mm;
        tableGap_ = 3 * mm;
        lineHeight_ = plainMetrics_.lineSpacing();
        bottom_ = page.height() - footMetrics_.height() * 2;
        qreal x = 0;
        edges_[0] = 0;
        for (int c = 0; c < kColumnCount; ++c) {
            x += width_ * kColumns[c].percent / 100.0;
            edges_[c + 1] = x;
        }
        for (const QChar ch : QStringLiteral("0123456789-+ "))
            widestDigit_ = std::max(widestDigit_, plainMetrics_.horizontalAdvance(ch));

        for (const QString& line : report.heading())
            heading_ += wrapped(line, plain_, &device, width_);
        const Cells headings = Report::headings();
        int headingLines = 1;
        for (int c = 0; c < kColumnCount; ++c) {
            headings_[c] = wrapped(headings[c], bold_, &device, inner(c));
            headingLines = std::max(headingLines, static_cast<int>(headings_[c].size()));
        }
        headingRow_ = headingLines * boldMetrics_.lineSpacing() + 2 * pad_;

        tableTop_ = titleMetrics_.height() + tableGap_;
        for (int i = 0; i < heading_.size(); ++i)
            tableTop_ += lineGap_ + plainMetrics_.height();

        // The rows, page by page; a row taller than a page is put on one of its own.
        rowLines_.resize(static_cast<std::size_t>(report.rowCount()), 1);
        pageStarts_.push_back(0);
        qreal y = tableTop_ + headingRow_;
        for (int row = 0; row < report.rowCount(); ++row) {
            const Cells cells = report.cells(row);
            int lines = 1;
            for (int c = 0; c < kColumnCount; ++c) {
                if (!fits(c, cells[c]))
                    lines = std::max(
                        lines,
                        static_cast<int>(wrapped(cells[c], plain_, &device, inner(c)).size()));
            }
            rowLines_[static_cast<std::size_t>(row)] = lines;
            const qreal h = rowHeight(row);
            if (y + h > bottom_ && row > pageStarts_.back()) {
                pageStarts_.push_back(row);
                y = headingRow_;
            }
            y += h;
        }
        pageStarts_.push_back(report.rowCount());
    }

    int pages() const { return static_cast<int>(pageStarts_.size()) - 1; }

    void paintPage(QPainter& painter, const Report& report, int page) const {
        qreal y = 0;
        if (page == 0) {
            painter.setFont(titleFont_);
            painter.drawText(QPointF(0, titleMetrics_.ascent()), report.title());
            y = titleMetrics_.height();
            painter.setFont(plain_);
            for (const QString& line : heading_) {
                y += lineGap_;
                painter.drawText(QPointF(0, y + plainMetrics_.ascent()), line);
                y += plainMetrics_.height();
            }
            y += tableGap_;
        }
        const qreal top = y;
        painter.fillRect(QRectF(0, y, width_, headingRow_), kHeadingShade);
        painter.setFont(bold_);
        for (int c = 0; c < kColumnCount; ++c)
            drawCell(painter, boldMetrics_, c, y, headings_[c]);
        y += headingRow_;
        std::vector<qreal> lines{top, y};
        painter.setFont(plain_);
        const int first = pageStarts_[static_cast<std::size_t>(page)];
        const int end = pageStarts_[static_cast<std::size_t>(page) + 1];
        for (int row = first; row < end; ++row) {
            const Cells cells = report.cells(row);
            for (int c = 0; c < kColumnCount; ++c) {
                if (fits(c, cells[c]))
                    drawCell(painter, plainMetrics_, c, y, QStringList{cells[c]});
                else
                    drawCell(painter, plainMetrics_, c, y,
                             wrapped(cells[c], plain_, &device_, inner(c)));
            }
            y += rowHeight(row);
            lines.push_back(y);
        }
        // Thin grey rules between the cells.
        painter.setPen(QPen(kRules, rule_));
        for (const qreal at : lines)
            painter.drawLine(QPointF(0, at), QPointF(width_, at));
        for (const qreal at : edges_)
            painter.drawLine(QPointF(at, top), QPointF(at, y));

        painter.setFont(footFont_);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, bottom_, width_, footMetrics_.height() * 2),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages()));
    }

private:
    qreal inner(int column) const { return edges_[column + 1] - edges_[column] - 2 * pad_; }

    qreal rowHeight(int row) const {
        return rowLines_[static_cast<std::size_t>(row)] * lineHeight_ + 2 * pad_;
    }

    // Whether a text takes one line of its cell; numbers are known to by their length alone.
    bool fits(int column, const QString& text) const {
        if (kColumns[column].numeric && text.size() * widestDigit_ <= inner(column) &&
            std::all_of(text.begin(), text.end(), [](QChar ch) {
                return ch.isDigit() || ch == u'-' || ch == u'+' || ch == u' ';
            }))
            return true;
        return plainMetrics_.horizontalAdvance(text) <= inner(column);
    }

    void drawCell(QPainter& painter, const QFontMetricsF& metrics, int column, qreal top,
                  const QStringList& lines) const {
        qreal baseline = top + pad_ + metrics.ascent();
        for (const QString& line : lines) {
            const qreal x = kColumns[column].right
                                ? edges_[column + 1] - pad_ - metrics.horizontalAdvance(line)
                                : edges_[column] + pad_;
            painter.drawText(QPointF(x, baseline), line);
            baseline += metrics.lineSpacing();
        }
    }

    QPagedPaintDevice& device_;
    QFont plain_, bold_, titleFont_, footFont_;
    QFontMetricsF plainMetrics_, boldMetrics_, titleMetrics_, footMetrics_;
    qreal width_ = 0, bottom_ = 0, pad_ = 0, rule_ = 0, lineGap_ = 0, tableGap_ = 0;
    qreal lineHeight_ = 0, widestDigit_ = 0, headingRow_ = 0, tableTop_ = 0;
    std::array<qreal, kColumnCount + 1> edges_{};
    QStringList heading_;
    std::array<QStringList, kColumnCount> headings_;
    std::vector<int> rowLines_;   // the lines each row takes
    std::vector<int> pageStarts_; // the first row of each page, and the row count last
};

} // namespace

QString title(Which which) {
    return which == Which::All ? QStringLiteral("Список абонентов")
                               : QStringLiteral("Абоненты-должники");
}

Report::Report(const std::vector<TAbonent>& records, const std::vector<int>& positions, Which which,
               const QDateTime& when, const QString& note)
    : title_(ListReport::title(which)) {
    std::vector<int> listed;
    listed.reserve(positions.size());
    for (const int p : positions) {
        if (p >= 0 && p < static_cast<int>(records.size()) &&
            (which == Which::All || isDebtor(records[static_cast<std::size_t>(p)])))
            listed.push_back(p);
    }
    if (which == Which::Debtors)
        std::stable_sort(listed.begin(), listed.end(), [&](int a, int b) {
            return *balanceOf(records[static_cast<std::size_t>(a)]) <
                   *balanceOf(records[static_cast<std::size_t>(b)]);
        });
    rows_.reserve(listed.size());
    for (const int p : listed)
        rows_.push_back(records[static_cast<std::size_t>(p)]);

    heading_ << QStringLiteral("На %1").arg(
        russian().toString(when, QStringLiteral("dd.MM.yyyy HH:mm")));
    if (which == Which::All) {
        heading_ << countsNote(countsOf(records));
    } else {
        std::int64_t debt = 0;
        for (const TAbonent& r : rows_)
            debt -= *balanceOf(r);
        heading_ << QStringLiteral("Должников: %1, их долг: %2")
                        .arg(russian().toString(static_cast<qlonglong>(rows_.size())),
                             russian().toString(static_cast<qlonglong>(debt)));
    }
    if (!note.isEmpty())
        heading_ << note;
}

Cells Report::headings() {
    Cells cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells[static_cast<std::size_t>(c)] = QString::fromUtf16(kColumns[c].heading);
    return cells;
}

Cells Report::cells(int row) const {
    const TAbonent& r = rows_[static_cast<std::size_t>(row)];
    return {QString::number(row + 1),   fromCp(r.Fio.view()),
            fromCp(r.Telefon.view()),   fromCp(r.SummaMtr.view()),
            fromCp(r.SummaVnes.view()), QString::fromStdString(balanceText(r)),
            fromCp(r.Aktivnost.view())};
}

int pageCount(const Report& report, QPagedPaintDevice& device) {
    return Layout(report, device).pages();
}

int paint(const Report& report, QPagedPaintDevice& device, int from, int to) {
    const Layout layout(report, device);
    const int pages = layout.pages();
    if (from <= 0 && to <= 0) {
        from = 1;
        to = pages;
    }
    from = std::clamp(from, 1, pages);
    to = std::clamp(to <= 0 ? pages : to, from, pages);
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    for (int p = from; p <= to; ++p) {
        if (p > from)
            device.newPage();
        layout.paintPage(painter, report, p - 1);
    }
    return to - from + 1;
}

QByteArray pdf(const Report& report) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title());
        writer.setCreator(QStringLiteral("Телефонная станция"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        paint(report, writer);
    }
    return bytes;
}

} // namespace ListReport
