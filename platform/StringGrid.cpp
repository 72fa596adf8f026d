#include "StringGrid.h"

#include "DragSource.h"
#include "Text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

const std::string kEmpty;

// Draws cells without the focus frame: the selected cell is shown by its highlight alone.
class GridDelegate : public QStyledItemDelegate {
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

GridModel::GridModel(int cols, int rows, QObject* parent)
    : QAbstractTableModel(parent), cols_(cols) {
    cells_.resize(static_cast<std::size_t>(rows),
                  std::vector<std::string>(static_cast<std::size_t>(cols)));
}

void GridModel::setRowCount(int rows) {
    if (rows < 1)
        rows = 1;
    if (rows == 1 && fixedRows_ > 0) {
        // A grid keeps at least one row that is not fixed.
        fixedRows_ = 0;
        if (!cells_.empty())
            emit dataChanged(index(0, 0), index(0, cols_ - 1));
        emit fixedRowsChanged();
    }
    const int old = rowCount();
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        cells_.resize(static_cast<std::size_t>(rows),
                      std::vector<std::string>(static_cast<std::size_t>(cols_)));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows, old - 1);
        cells_.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

const std::string& GridModel::cell(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rowCount())
        return kEmpty;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void GridModel::setCell(int col, int row, std::string_view text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rowCount())
        return;
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    scheduleRefresh();
}

void GridModel::scheduleRefresh() {
    // A load writes many cells in a row: repaint once, when the handler has finished.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    });
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return fromCp(cell(index.column(), index.row()));
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The fixed row is shown as the view's heading; it also names the columns for screen readers.
    if (orientation == Qt::Horizontal &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole))
        return fromCp(cell(section, 0));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < fixedRows_)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(3, 2, this)) {
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    QHeaderView* heading = horizontalHeader();
    heading->setMinimumSectionSize(0);
    heading->setDefaultSectionSize(64);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSectionsClickable(false);
    heading->setHighlightSections(false);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setFixedHeight(24);
    heading->setTextElideMode(Qt::ElideRight);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(model_, &GridModel::fixedRowsChanged, this, &StringGrid::showFixedRow);
    showFixedRow();
    // The first cell that is not fixed starts selected.
    setCurrentIndex(model_->index(1, 0));
}

void StringGrid::showFixedRow() {
    // While row 0 is fixed it stands above the scrolled rows as the heading.
    const bool fixed = model_->fixedRows() > 0;
    horizontalHeader()->setVisible(fixed);
    setRowHidden(0, fixed);
}

QString StringGrid::Cells(int col, int row) const { return fromCp(model_->cell(col, row)); }

void StringGrid::setCells(int col, int row, const QString& text) {
    model_->setCell(col, row, toCp(text));
}

void StringGrid::setColWidth(int col, int width) { setColumnWidth(col, width); }

int StringGrid::colWidth(int col) const { return columnWidth(col); }

int StringGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

int StringGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() : 0; }

void StringGrid::selectCell(int col, int row) { moveTo(model_->index(row, col)); }

void StringGrid::moveTo(const QModelIndex& index) {
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsSelectable))
        return;
    emit cellSelecting(index.column(), index.row());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void StringGrid::startDrag() {
    DragSource::start(this, QString::fromLatin1(kDragClassName), Qt::CopyAction,
                      /*severalItems=*/true);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (dragMode_ == DragMode::Automatic) {
        // In automatic mode a press drags the grid itself and selects nothing.
        event->accept();
        startDrag();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (model_->flags(index) & Qt::ItemIsSelectable)) {
        moveTo(index);
        emit gridClicked();
    }
    event->accept();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging the mouse with the button held moves the selection, as in a classic grid.
    if ((event->buttons() & Qt::LeftButton) && dragMode_ == DragMode::Manual) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != currentIndex() &&
            (model_->flags(index) & Qt::ItemIsSelectable))
            moveTo(index);
    }
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
    event->accept();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_Left:
        action = MoveLeft;
        break;
    case Qt::Key_Right:
        action = MoveRight;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    default:
        event->ignore();
        return;
    }
    const QModelIndex target = moveCursor(action, event->modifiers());
    if (target.isValid() && target != currentIndex()) {
        moveTo(target);
        emit gridClicked();
    }
    event->accept();
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_) {
        popupMenu_->popup(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}
