#include "ListReport.h"

#include "Rules.h"
#include "StatusTexts.h"
#include "Text.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace ListReport {

namespace {

const QLocale& russian() {
    static const QLocale locale(QLocale::Russian);
    return locale;
}

QFont reportFont(qreal points) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    return font;
}

struct Column {
    const char16_t* heading;
    int percent;
    Qt::Alignment align;
};
constexpr Column kColumns[] = {
    {u"№", 6, Qt::AlignRight},          {u"Ф.И.О. абонента", 32, Qt::AlignLeft},
    {u"Телефон", 16, Qt::AlignLeft},    {u"Сумма за МТР", 11, Qt::AlignRight},
    {u"Внесено", 11, Qt::AlignRight},   {u"Остаток", 12, Qt::AlignRight},
    {u"Активность", 12, Qt::AlignLeft},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

void put(QTextTable* table, int row, int column, const QString& text,
         const QTextCharFormat& format) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextCursor at = cell.firstCursorPosition();
    QTextBlockFormat block = at.blockFormat();
    block.setAlignment(kColumns[column].align);
    at.setBlockFormat(block);
    at.insertText(text, format);
}

} // namespace

QString title(Which which) {
    return which == Which::All ? QStringLiteral("Список абонентов")
                               : QStringLiteral("Абоненты-должники");
}

std::unique_ptr<QTextDocument> document(const std::vector<TAbonent>& records,
                                        const std::vector<int>& positions, Which which,
                                        const QDateTime& when, const QString& note) {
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

    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(reportFont(9));
    doc->setDocumentMargin(0);
    doc->setMetaInformation(QTextDocument::DocumentTitle, title(which));
    QTextCursor at(doc.get());

    QTextCharFormat heading;
    heading.setFont(reportFont(14));
    heading.setFontWeight(QFont::Bold);
    at.insertText(title(which), heading);

    QTextCharFormat plain;
    plain.setFont(reportFont(9));
    QTextBlockFormat line;
    line.setTopMargin(4);
    at.insertBlock(line);
    at.insertText(
        QStringLiteral("На %1").arg(russian().toString(when, QStringLiteral("dd.MM.yyyy HH:mm"))),
        plain);
    at.insertBlock(line);
    if (which == Which::All) {
        at.insertText(countsNote(countsOf(records)), plain);
    } else {
        std::int64_t debt = 0;
        for (const int p : listed)
            debt -= *balanceOf(records[static_cast<std::size_t>(p)]);
        at.insertText(QStringLiteral("Должников: %1, их долг: %2")
                          .arg(russian().toString(static_cast<qlonglong>(listed.size())),
                               russian().toString(static_cast<qlonglong>(debt))),
                      plain);
    }
    if (!note.isEmpty()) {
        at.insertBlock(line);
        at.insertText(note, plain);
    }
    QTextBlockFormat beforeTable;
    beforeTable.setTopMargin(8);
    at.insertBlock(beforeTable);

    QTextTableFormat format;
    format.setHeaderRowCount(1);
    // Thin grey rules between the cells (the layout scales its lengths to the device).
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(1);
    format.setBorderBrush(QColor(128, 128, 128));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (const Column& c : kColumns)
        widths << QTextLength(QTextLength::PercentageLength, c.percent);
    format.setColumnWidthConstraints(widths);
    QTextTable* table = at.insertTable(static_cast<int>(listed.size()) + 1, kColumnCount, format);

    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < kColumnCount; ++c) {
        QTextTableCell cell = table->cellAt(0, c);
        QTextTableCellFormat shaded = cell.format().toTableCellFormat();
        shaded.setBackground(QColor(230, 230, 230));
        cell.setFormat(shaded);
        put(table, 0, c, QString::fromUtf16(kColumns[c].heading), bold);
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const TAbonent& r = records[static_cast<std::size_t>(listed[i])];
        const int row = static_cast<int>(i) + 1;
        const QString cells[kColumnCount] = {
            QString::number(row),       fromCp(r.Fio.view()),
            fromCp(r.Telefon.view()),   fromCp(r.SummaMtr.view()),
            fromCp(r.SummaVnes.view()), QString::fromStdString(balanceText(r)),
            fromCp(r.Aktivnost.view())};
        for (int c = 0; c < kColumnCount; ++c)
            put(table, row, c, cells[c], plain);
    }
    return doc;
}

int paint(QTextDocument& document, QPagedPaintDevice& device) {
    QPainter painter(&device);
    if (!painter.isActive())
        return 0;
    const QSizeF page = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    document.documentLayout()->setPaintDevice(&device);
    const QFont footFont = reportFont(8);
    const qreal foot = QFontMetricsF(footFont, &device).height() * 2;
    const qreal body = page.height() - foot;
    document.setPageSize(QSizeF(page.width(), body));
    const int pages = document.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        painter.save();
        painter.translate(0, -p * body);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, p * body, page.width(), body);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footFont);
        painter.drawText(QRectF(0, body, page.width(), foot), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(p + 1).arg(pages));
    }
    return pages;
}

QByteArray pdf(QTextDocument& document, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Телефонная станция"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        paint(document, writer);
    }
    return bytes;
}

} // namespace ListReport
