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
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

// Draws cells without the focus frame: the selected cell is shown by its highlight alone. A
// plain text that fits its cell is laid out once and drawn where the style would draw it; the
// style lays each text out three times over, which made a screenful of cells cost more than
// loading ten thousand records.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus;
        if (!paintPlainText(painter, opt)) {
            QStyleOptionViewItem styled(option);
            styled.state &= ~QStyle::State_HasFocus;
            QStyledItemDelegate::paint(painter, styled, index);
        }
    }

private:
    // As the common style draws an item of one line of text: the highlight of a selected item,
    // then the text between the focus frame's margins, centred as its line's height allows.
    static bool paintPlainText(QPainter* painter, const QStyleOptionViewItem& opt) {
        if ((opt.features & ~QStyleOptionViewItem::HasDisplay) ||
            opt.backgroundBrush.style() != Qt::NoBrush || (opt.state & QStyle::State_Editing))
            return false;
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        QTextLayout layout(opt.text, opt.font);
        if (!opt.text.isEmpty()) {
            QTextOption textOption;
            textOption.setWrapMode(QTextOption::ManualWrap);
            textOption.setTextDirection(opt.direction);
            textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
            layout.setTextOption(textOption);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
            const bool oneLine = !layout.createLine().isValid();
            layout.endLayout();
            if (!oneLine || line.naturalTextWidth() > textRect.width())
                return false; // wrapped or elided: the style's own way
        }
        QPalette::ColorGroup group =
            (widget ? widget->isEnabled() : (opt.state & QStyle::State_Enabled))
                ? QPalette::Normal
                : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setClipRect(opt.rect);
        if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        if (!opt.text.isEmpty()) {
            QPalette::ColorGroup textGroup =
                (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
            if (textGroup == QPalette::Normal && !(opt.state & QStyle::State_Active))
                textGroup = QPalette::Inactive;
            painter->setPen(opt.palette.color(textGroup, selected ? QPalette::HighlightedText
                                                                  : QPalette::Text));
            const QRect lineRect =
                QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                    layout.boundingRect().size().toSize(), textRect);
            layout.draw(painter, QPointF(textRect.x(), lineRect.top()));
        }
        painter->restore();
        return true;
    }
};

} // namespace

GridModel::GridModel(int cols, int rows, QObject* parent)
    : QAbstractTableModel(parent), cols_(std::clamp(cols, 0, kMaxColumns)),
      rows_(std::max(rows, 0)) {
    Q_ASSERT(cols <= kMaxColumns);
}

void GridModel::setRowCount(int rows) {
    if (rows < 1)
        rows = 1;
    if (rows == 1 && fixedRows_ > 0) {
        // A grid keeps at least one row that is not fixed.
        fixedRows_ = 0;
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(0, cols_ - 1));
        emit fixedRowsChanged();
    }
    const int old = rows_;
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows, old - 1);
        rows_ = rows;
        if (set_.size() > static_cast<std::size_t>(rows))
            set_.resize(static_cast<std::size_t>(rows));
        trimSetRows();
        sourced_ = std::min(sourced_, rows - 1);
        if (sourced_ == 0)
            source_.reset();
        endRemoveRows();
    }
}

bool GridModel::isSet(int col, int row) const {
    return static_cast<std::size_t>(row) < set_.size() &&
           (set_[static_cast<std::size_t>(row)].set & columnBit(col));
}

bool GridModel::sourceText(int col, int row, std::string& out) const {
    return row >= 1 && row <= sourced_ && source_->cellText(col, row, out);
}

std::string GridModel::cell(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_)
        return {};
    if (isSet(col, row))
        return set_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(col)];
    std::string text;
    if (!sourceText(col, row, text))
        text.clear();
    return text;
}

void GridModel::keepText(int col, int row, std::string_view text) {
    if (set_.size() <= static_cast<std::size_t>(row))
        set_.resize(static_cast<std::size_t>(row) + 1);
    SetRow& r = set_[static_cast<std::size_t>(row)];
    if (!r.texts)
        r.texts = std::make_unique<std::string[]>(static_cast<std::size_t>(cols_));
    r.texts[static_cast<std::size_t>(col)] = text;
    r.set |= columnBit(col);
}

void GridModel::dropText(int col, int row) {
    SetRow& r = set_[static_cast<std::size_t>(row)];
    r.set &= ~columnBit(col);
    if (r.set == 0)
        r.texts.reset();
    else
        std::string().swap(r.texts[static_cast<std::size_t>(col)]);
}

void GridModel::trimSetRows() {
    while (!set_.empty() && set_.back().set == 0)
        set_.pop_back();
    if (set_.capacity() > 2 * set_.size() + 64)
        set_.shrink_to_fit();
}

void GridModel::setCell(int col, int row, std::string_view text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_)
        return;
    keepText(col, row, text);
    scheduleRefresh(row == 0);
}

void GridModel::showSource(const std::shared_ptr<const CellSource>& source, int lastRow,
                           ColumnSet columns) {
    lastRow = std::min(lastRow, rows_ - 1);
    if (!source || lastRow < 1)
        return;
    const ColumnSet ours = cols_ >= kMaxColumns ? kAllColumns : columnBit(cols_) - 1;
    columns &= ours;
    std::string text;
    if (source != source_) {
        // The rows shown from the old source keep what they show, except where the new one
        // gives a text.
        for (int r = 1; r <= sourced_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                if (isSet(c, r))
                    continue;
                if (r <= lastRow && (columns & columnBit(c)) && source->cellText(c, r, text))
                    continue;
                if (!source_->cellText(c, r, text))
                    text.clear();
                keepText(c, r, text);
            }
        }
        source_ = source;
        sourced_ = 0;
    }
    if (lastRow > sourced_) {
        // Rows that start to take the source's texts keep the ones shown outside `columns`.
        if (const ColumnSet others = ours & ~columns)
            for (int r = sourced_ + 1; r <= lastRow; ++r)
                for (int c = 0; c < cols_; ++c)
                    if ((others & columnBit(c)) && !isSet(c, r))
                        keepText(c, r, {});
        sourced_ = lastRow;
    }
    // A text the source gives replaces the one set in the cell.
    const int last = std::min(lastRow, static_cast<int>(set_.size()) - 1);
    for (int r = 1; r <= last; ++r) {
        const ColumnSet hit = set_[static_cast<std::size_t>(r)].set & columns;
        for (int c = 0; hit && c < cols_; ++c)
            if ((hit & columnBit(c)) && source_->cellText(c, r, text))
                dropText(c, r);
    }
    trimSetRows();
    scheduleRefresh(false);
}

int GridModel::rowsShowing(const CellSource& source) const {
    return source_.get() == &source ? sourced_ : 0;
}

void GridModel::scheduleRefresh(bool headings) {
    // A load writes many cells in a row: repaint once, when the handler has finished. The
    // heading is measured again only when its texts changed.
    refreshHeadings_ = refreshHeadings_ || headings;
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        if (refreshHeadings_)
            emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        refreshHeadings_ = false;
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
    // The view strokes its grid lines a pixel at a time; paintEvent fills them instead.
    setGridStyle(Qt::NoPen);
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

void StringGrid::setHeadings(std::initializer_list<Heading> headings) {
    int col = 0;
    for (const Heading& h : headings) {
        setCells(col, 0, h.text);
        setColWidth(col++, h.width);
    }
}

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
    if (popupMenu_) {
        popupMenu_->popup(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}
