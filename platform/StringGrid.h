#pragma once

#include "CellTable.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QMenu;

// The cells of a StringGrid, also reachable as a CellTable by the store. Row 0 is a fixed
// heading row while the grid has one; cells hold Windows-1251 texts. Data rows given a source
// make their texts when they are drawn or read; only the cells set one by one keep a text of
// their own, so a grid of a million rows costs about what a screenful of them does.
class GridModel : public QAbstractTableModel, public CellTable {
    Q_OBJECT
public:
    // At most kMaxColumns columns.
    explicit GridModel(int cols, int rows, QObject* parent = nullptr);

    // CellTable
    int colCount() const override { return cols_; }
    int rowCount() const override { return rows_; }
    void setRowCount(int rows) override;
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, std::string_view text) override;
    void showSource(const std::shared_ptr<const CellSource>& source, int lastRow,
                    ColumnSet columns) override;
    int rowsShowing(const CellSource& source) const override;

    int fixedRows() const { return fixedRows_; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The grid lost its fixed row: row 0 is an ordinary row from now on.
    void fixedRowsChanged();

private:
    // The texts set in the cells of one row; `set` marks which cells have one.
    struct SetRow {
        std::unique_ptr<std::string[]> texts;
        ColumnSet set = 0;
    };

    bool isSet(int col, int row) const;
    // The text the cell shows when nothing is set in it.
    bool sourceText(int col, int row, std::string& out) const;
    void keepText(int col, int row, std::string_view text);
    void dropText(int col, int row);
    void trimSetRows();
    void scheduleRefresh(bool headings);

    int cols_;
    int rows_;
    int fixedRows_ = 1;
    // Rows 1..sourced_ take the texts of their cells that are not set from source_.
    std::shared_ptr<const CellSource> source_;
    int sourced_ = 0;
    // Indexed by row, up to the last row with a set cell.
    std::vector<SetRow> set_;
    bool refreshPending_ = false;
    bool refreshHeadings_ = false;
};

// A grid of strings addressed as Cells[column, row]: row 0 holds the headings and stays fixed
// at the top, whatever is scrolled, until the row count is once set to 1 (a grid keeps at least
// one row that is not fixed, and nothing raises its fixed row again); from then on row 0 is an
// ordinary row. Cells are selected one at a time with a left click or the arrow keys and cannot
// be typed into; a right click opens the context menu and moves nothing.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    GridModel& cells() { return *model_; }
    const GridModel& cells() const { return *model_; }

    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);

    int RowCount() const { return model_->rowCount(); }
    void setRowCount(int rows) { model_->setRowCount(rows); }
    int FixedRows() const { return model_->fixedRows(); }
    void setColWidth(int col, int width);
    int colWidth(int col) const;
    // Puts each heading into row 0, from the first column on, and gives its column its width.
    struct Heading {
        QString text;
        int width;
    };
    void setHeadings(std::initializer_list<Heading> headings);

    // The selected cell (column, row).
    int Col() const;
    int Row() const;

    enum class DragMode { Manual, Automatic };
    DragMode dragMode() const { return dragMode_; }
    void setDragMode(DragMode mode) { dragMode_ = mode; }

    // The class name a drag from this grid carries.
    static constexpr const char* kDragClassName = "TStringGrid";

    // The grid's own context menu.
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // Selects a cell as the operator would, announcing it first.
    void selectCell(int col, int row);

signals:
    // A cell is about to become the selected cell.
    void cellSelecting(int col, int row);
    // The operator selected a cell with the mouse or the keyboard.
    void gridClicked();
    void gridDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showFixedRow();
    void moveTo(const QModelIndex& index);
    void startDrag();

    GridModel* model_;
    QMenu* popupMenu_ = nullptr;
    DragMode dragMode_ = DragMode::Manual;
};
