#include "StringGrid.h"

#include "Accessibility.h"
#include "DragSource.h"
#include "GridText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// Draws cells without the focus frame: the selected cell is shown by its highlight alone. A
// plain text that fits its cell is drawn where the style would draw it, from a layout kept for
// it; the style lays each text out three times over, which made a screenful of cells cost more
// than loading ten thousand records.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus;
        if (texts_.paint(painter, opt) == GridText::Drawn::No) {
            QStyleOptionViewItem styled(option);
            styled.state &= ~QStyle::State_HasFocus;
            QStyledItemDelegate::paint(painter, styled, index);
        }
    }

private:
    mutable GridText texts_;
};

// The heading row. The grid fixes its height; the view asks its size hint whenever the sections
// change, for nothing but that height, and Qt's header works it out by measuring every heading's
// text in bold: a fixed height is given without measuring.
class Heading : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    QSize sizeHint() const override {
        if (minimumHeight() != maximumHeight())
            return QHeaderView::sizeHint();
        return {length(), maximumHeight()};
    }
};

} // namespace

StringGrid::StringGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new Heading(Qt::Horizontal, this));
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
    // The view strokes its grid lines a pixel at a time; paintEvent fills them instead.
    setGridStyle(Qt::NoPen);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void StringGrid::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        rowBeforeReset_ = currentIndex().isValid() ? currentIndex().row() : -1;
        colBeforeReset_ = currentIndex().isValid() ? currentIndex().column() : 0;
    });
    connect(model, &QAbstractItemModel::modelReset, this, &StringGrid::highlightAfterReset);
    // The first data row stands selected until the operator picks another.
    rowBeforeReset_ = 0;
    colBeforeReset_ = 0;
    highlightAfterReset();
}

void StringGrid::highlightAfterReset() {
    const int rows = model()->rowCount();
    if (rows == 0 || model()->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    const int row = std::clamp(rowBeforeReset_, 0, rows - 1);
    const int col = std::clamp(colBeforeReset_, 0, model()->columnCount() - 1);
    selectionModel()->setCurrentIndex(model()->index(row, col),
                                      QItemSelectionModel::ClearAndSelect);
}

QString StringGrid::Cells(int col, int row) const {
    if (!model())
        return {};
    if (row == 0)
        return model()->headerData(col, Qt::Horizontal).toString();
    return model()->index(row - 1, col).data().toString();
}

int StringGrid::RowCount() const { return 1 + (model() ? model()->rowCount() : 0); }

void StringGrid::setColWidths(std::initializer_list<int> widths) {
    int col = 0;
    for (const int w : widths)
        setColumnWidth(col++, w);
}

int StringGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

int StringGrid::Row() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void StringGrid::selectCell(int col, int row) {
    if (model())
        moveTo(model()->index(row - 1, col));
}

void StringGrid::setSortableHeadings(bool sortable) {
    QHeaderView* heading = horizontalHeader();
    heading->setSectionsClickable(sortable);
    heading->setSortIndicatorShown(sortable);
    heading->setSortIndicator(-1, Qt::AscendingOrder);
    disconnect(heading, &QHeaderView::sectionClicked, this, &StringGrid::headingClicked);
    if (sortable)
        connect(heading, &QHeaderView::sectionClicked, this, &StringGrid::headingClicked);
}

void StringGrid::headingClicked(int section) {
    if (!model())
        return;
    if (section != sortedBy_) {
        sortedBy_ = section;
        sortOrder_ = Qt::AscendingOrder;
    } else if (sortOrder_ == Qt::AscendingOrder) {
        sortOrder_ = Qt::DescendingOrder;
    } else {
        sortedBy_ = -1;
        sortOrder_ = Qt::AscendingOrder;
    }
    model()->sort(sortedBy_, sortOrder_);
    horizontalHeader()->setSortIndicator(sortedBy_, sortOrder_);
    // The subscriber highlighted stays highlighted, wherever the order puts it.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void StringGrid::moveTo(const QModelIndex& index) {
    if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable))
        return;
    emit cellSelecting(index.column(), index.row() + 1);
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
    if (index.isValid() && (index.flags() & Qt::ItemIsSelectable)) {
        moveTo(index);
        emit gridClicked();
    }
    event->accept();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging the mouse with the button held moves the selection, as in a classic grid.
    if ((event->buttons() & Qt::LeftButton) && dragMode_ == DragMode::Manual) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != currentIndex() && (index.flags() & Qt::ItemIsSelectable))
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

void StringGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The grid lines where the view would stroke them (unless it was given a pen of its own):
    // the last pixel row of each row and pixel column of each column, up to the last cell.
    if (!showGrid() || gridStyle() != Qt::NoPen)
        return;
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* cols = horizontalHeader();
    if (rows->count() == 0 || cols->count() == 0)
        return;
    const bool rightToLeft = isRightToLeft();
    QRect area = event->rect();
    area.setBottom(std::min(area.bottom(), rows->length() - rows->offset() - 1));
    const int contentEnd = cols->length() - cols->offset() - (rightToLeft ? 0 : 1);
    if (rightToLeft)
        area.setLeft(std::max(area.left(), viewport()->width() - contentEnd));
    else
        area.setRight(std::min(area.right(), contentEnd));
    if (!area.isValid())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    const int top = rows->visualIndexAt(area.top());
    int bottom = rows->visualIndexAt(area.bottom());
    if (bottom == -1)
        bottom = rows->count() - 1;
    for (int v = top; top != -1 && v <= bottom; ++v) {
        const int row = rows->logicalIndex(v);
        if (!rows->isSectionHidden(row))
            painter.fillRect(
                QRect(area.left(), rowViewportPosition(row) + rowHeight(row) - 1, area.width(), 1),
                color);
    }
    int left = cols->visualIndexAt(area.left());
    int right = cols->visualIndexAt(area.right());
    if (rightToLeft)
        std::swap(left, right);
    if (left == -1)
        left = 0;
    if (right == -1)
        right = cols->count() - 1;
    for (int h = left; h <= right; ++h) {
        const int col = cols->logicalIndex(h);
        if (cols->isSectionHidden(col))
            continue;
        const int x = columnViewportPosition(col) + (rightToLeft ? 0 : columnWidth(col) - 1);
        painter.fillRect(QRect(x, area.top(), 1, area.height()), color);
    }
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = popupMenu_ ? popupMenu_() : nullptr) {
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The table view would tell a screen reader that the focus moved to the new cell even while
    // another control has it (a lookup highlights the subscriber it found): the reader then
    // speaks a row the keys do not reach. Only a grid with the focus says so.
    QAbstractItemView::currentChanged(current, previous);
    Accessibility::focusCurrentItem(this);
}
