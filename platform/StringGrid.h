#pragma once

#include <QTableView>

#include <functional>
#include <initializer_list>
#include <utility>

class QMenu;

// A grid of texts in the manner of a classic string grid, over a table model: the model's
// headings stand above the rows, fixed, and its rows are the data rows. Rows are counted as the
// classic grid counts them: row 0 is the heading row and data row r is the model's row r - 1.
// Cells are selected one at a time with a left click or the arrow keys and cannot be typed into;
// a right click opens the context menu and moves nothing. The highlighted cell is the selected
// one: after the model is reset, the same row number is highlighted again as far as the rows
// reach, or nothing when there are none.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The text of a cell, row 0 being the headings; empty outside the grid.
    QString Cells(int col, int row) const;
    // The heading row and the data rows.
    int RowCount() const;

    // Gives each column from the first on its width.
    void setColWidths(std::initializer_list<int> widths);
    int colWidth(int col) const { return columnWidth(col); }

    // The selected cell (column, row); row 0 when no data row is selected.
    int Col() const;
    int Row() const;

    enum class DragMode { Manual, Automatic };
    DragMode dragMode() const { return dragMode_; }
    void setDragMode(DragMode mode) { dragMode_ = mode; }

    // The class name a drag from this grid carries.
    static constexpr const char* kDragClassName = "TStringGrid";

    // The grid's own context menu, asked of `menu` each time it is to open (so that it can be
    // made then).
    void setPopupMenu(std::function<QMenu*()> menu) { popupMenu_ = std::move(menu); }

    // Selects a cell as the operator would, announcing it first; row as counted above.
    void selectCell(int col, int row);

    // Lets a click on a heading sort by its column: once ascending, again descending, a third
    // time back to the model's own order. The model sorts (QAbstractItemModel::sort).
    void setSortableHeadings(bool sortable);

signals:
    // A cell is about to become the selected cell (row as counted above).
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
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void moveTo(const QModelIndex& index);
    void headingClicked(int section);
    void highlightAfterReset();
    void startDrag();

    std::function<QMenu*()> popupMenu_;
    DragMode dragMode_ = DragMode::Manual;
    QModelIndex beforeReset_;
    int rowBeforeReset_ = -1;
    int colBeforeReset_ = 0;
    int sortedBy_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
