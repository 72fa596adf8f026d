// The string grid over a table model: rows counted as a classic grid counts them, the highlight
// kept on its row through a reset, a million rows that draw only what is visible, and cells
// drawn pixel for pixel as the style draws them.
#include "StringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// `rows` rows of "<row>:<col>" texts, counting the texts it makes.
class CountingModel : public QAbstractTableModel {
public:
    explicit CountingModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        ++made;
        return QStringLiteral("%1:%2").arg(index.row() + 1).arg(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const char* headings[] = {"Phone", "Charge", "Balance"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromLatin1(headings[section]);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void resetTo(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    mutable long long made = 0;

private:
    int rows_;
};

} // namespace

class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAreCountedWithTheHeadingRow();
    void theHighlightStaysOnItsRowThroughAReset();
    void aMillionRowsAreDrawnAsFewAsAreVisible();
    void cellsLookAsTheStyleDrawsThem();
    void theHeadingRowStandsAtItsHeightOverTheRows();
};

void StringGridTest::rowsAreCountedWithTheHeadingRow() {
    CountingModel model(4);
    StringGrid grid;
    grid.setModel(&model);
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.Cells(2, 0), QStringLiteral("Balance"));
    QCOMPARE(grid.Cells(1, 4), QStringLiteral("4:1"));
    QCOMPARE(grid.Cells(0, 5), QString());
    // The first data row stands selected until another is picked.
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 0);
    QList<std::pair<int, int>> announced;
    connect(&grid, &StringGrid::cellSelecting, this, [&](int col, int row) {
        announced.append({col, row});
    });
    grid.selectCell(2, 3);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(announced, (QList<std::pair<int, int>>{{2, 3}}));
    // The heading row and rows past the end are not cells to select.
    grid.selectCell(0, 0);
    grid.selectCell(0, 9);
    QCOMPARE(grid.Row(), 3);
}

// After a reset (a reload) the same row number is highlighted again as far as the rows reach,
// and the highlighted cell is always the selected one; with no rows, nothing is.
void StringGridTest::theHighlightStaysOnItsRowThroughAReset() {
    CountingModel model(5);
    StringGrid grid;
    grid.setModel(&model);
    grid.selectCell(1, 5);
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex& i : grid.selectionModel()->selectedIndexes())
            rows.append(i.row() + 1);
        return rows;
    };
    struct Step {
        int rows;
        int highlighted;
    } const steps[] = {{5, 5}, {7, 5}, {4, 4}, {0, 0}, {3, 1}};
    for (const Step& step : steps) {
        model.resetTo(step.rows);
        QCOMPARE(grid.Row(), step.highlighted);
        QCOMPARE(selectedRows(), step.highlighted ? QList<int>{step.highlighted} : QList<int>{});
        if (step.highlighted)
            QCOMPARE(grid.Col(), 1 * (step.rows != 3));
    }
}

// A grid of the main window's size over a million rows makes the texts of the rows it draws,
// wherever it is scrolled, and of the cells read; nothing is made before.
void StringGridTest::aMillionRowsAreDrawnAsFewAsAreVisible() {
    constexpr int kRows = 1000000;
    CountingModel model(kRows);
    StringGrid grid;
    grid.resize(401, 473);
    grid.setModel(&model);
    grid.setColWidths({120, 120, 120});
    QCOMPARE(model.made, 0LL);

    // Each drawing makes the visible cells' texts, a few times over at most.
    const int visibleCells = 3 * (grid.height() / grid.verticalHeader()->defaultSectionSize() + 2);
    for (bool bottom : {false, true}) {
        if (bottom)
            grid.scrollToBottom();
        model.made = 0;
        const QImage picture = grid.grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY2(model.made > 0 && model.made <= 4 * visibleCells,
                 qPrintable(QStringLiteral("%1 texts made").arg(model.made)));
    }
    model.made = 0;
    QCOMPARE(grid.Cells(1, kRows), QStringLiteral("1000000:1"));
    QCOMPARE(grid.Cells(0, 1), QStringLiteral("1:0"));
    QCOMPARE(model.made, 2LL);
}

namespace {

// The standard delegate less the focus frame, as the grid's cells were first drawn.
class StyledCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

} // namespace

// Digits, Cyrillic, empty and selected cells, texts too wide for their column and texts of two
// lines, in a grid that has focus, one that has not and one disabled, with its grid lines:
// pixel for pixel as the style and the view draw them.
void StringGridTest::cellsLookAsTheStyleDrawsThem() {
    const char16_t* texts[] = {u"80000000001",
                               u"-214748364",
                               u"0",
                               u"Иванов И.И.",
                               u"",
                               u"Вкл",
                               u"длинный текст в узкой колонке",
                               u"две\nстроки",
                               u"  7 ",
                               u"Ж"};
    // Colours of their own in each state, so that a colour taken from the wrong one shows.
    QPalette palette;
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};
    for (int g = 0; g < 3; ++g) {
        palette.setColor(groups[g], QPalette::Highlight, QColor(200, 40 * g, 0));
        palette.setColor(groups[g], QPalette::HighlightedText, QColor(0, 40 * g, 200));
        palette.setColor(groups[g], QPalette::Text, QColor(40 * g, 120, 0));
    }
    enum State { Inactive, Active, Disabled };
    // The grid drawn by its own delegate and lines, or by the standard delegate and the view's
    // own stroked lines.
    auto picture = [&](State state, bool standard, int rows) {
        StringGrid grid;
        if (standard) {
            grid.setItemDelegate(new StyledCells(&grid));
            grid.setGridStyle(Qt::SolidLine);
        }
        grid.setPalette(palette);
        grid.resize(300, 260);
        QStandardItemModel model(rows - 1, 3);
        for (int c = 0; c < 3; ++c) {
            model.setHorizontalHeaderItem(c,
                                          new QStandardItem(QStringLiteral("Заголовок %1").arg(c)));
            for (int r = 1; r < rows; ++r)
                model.setItem(
                    r - 1, c,
                    new QStandardItem(QString::fromUtf16(texts[(r * 3 + c) % std::size(texts)])));
        }
        grid.setModel(&model);
        grid.setColWidths({120, 50, 100});
        grid.selectCell(0, std::min(3, rows - 1));
        if (state == Active) {
            grid.show();
            grid.activateWindow();
            grid.setFocus();
            if (!QTest::qWaitForWindowActive(&grid))
                return QImage();
        }
        grid.setEnabled(state != Disabled);
        QCoreApplication::processEvents();
        return grid.grab().toImage();
    };
    // Rows past the bottom, rows filling it, and a grid with no rows.
    for (int rows : {9, 30, 1}) {
        for (State state : {Inactive, Active, Disabled}) {
            const QImage ours = picture(state, false, rows);
            QVERIFY(!ours.isNull());
            QCOMPARE(ours, picture(state, true, rows));
        }
    }
}

// The heading row is 24 pixels high whatever its font, and the first data row starts right under
// it, through resets and a larger font.
void StringGridTest::theHeadingRowStandsAtItsHeightOverTheRows() {
    CountingModel model(30);
    StringGrid grid;
    grid.resize(300, 200);
    grid.setModel(&model);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QFont large = grid.font();
    large.setPixelSize(40);
    for (int step = 0; step < 3; ++step) {
        if (step == 1)
            model.resetTo(50);
        if (step == 2)
            grid.horizontalHeader()->setFont(large);
        QCoreApplication::processEvents();
        QCOMPARE(grid.horizontalHeader()->height(), 24);
        QCOMPARE(grid.viewport()->geometry().top(),
                 grid.horizontalHeader()->geometry().bottom() + 1);
        QCOMPARE(grid.visualRect(model.index(0, 0)).top(), 0);
    }
}

QTEST_MAIN(StringGridTest)
#include "tst_stringgrid.moc"
