#include "SubscriberTableModel.h"

#include "Rules.h"
#include "StrToInt.h"
#include "SubscriberStore.h"
#include "Text.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// The first letter of the charge's heading is a Latin C.
const char16_t* const kHeadings[SubscriberTableModel::ColumnCount] = {
    u"Телефон абонента", u"Cумма за МТР",    u"Остаток",
    u"Активность",       u"Ф.И.О. абонента", u"Сумма внесенная абонентом"};

} // namespace

SubscriberTableModel::SubscriberTableModel(const SubscriberStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

void SubscriberTableModel::reload() {
    beginResetModel();
    endResetModel();
}

const TAbonent& SubscriberTableModel::recordAt(int position) const {
    return store_.record(position);
}

int SubscriberTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : store_.count();
}

int SubscriberTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SubscriberTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= store_.count())
        return {};
    if (role == PositionRole)
        return index.row();
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const TAbonent& rec = store_.record(index.row());
    switch (index.column()) {
    case Phone:
        return fromCp(rec.Telefon.view());
    case Charge:
        return fromCp(rec.SummaMtr.view());
    case Balance:
        return QString::fromStdString(balanceText(rec));
    case Activity:
        return fromCp(rec.Aktivnost.view());
    case Name:
        return fromCp(rec.Fio.view());
    case Paid:
        return fromCp(rec.SummaVnes.view());
    default:
        return {};
    }
}

QVariant SubscriberTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return QString::fromUtf16(kHeadings[section]);
    return {};
}

Qt::ItemFlags SubscriberTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

SubscriberColumns::SubscriberColumns(SubscriberTableModel& source, std::vector<int> columns,
                                     QObject* parent)
    : QAbstractProxyModel(parent), records_(source), columns_(std::move(columns)) {
    QAbstractProxyModel::setSourceModel(&source);
    // The table only ever changes whole, on a reload: the rows are arranged again then.
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&source, &QAbstractItemModel::modelReset, this, [this] {
        arrange();
        endResetModel();
    });
    arrange();
}

bool SubscriberColumns::accepts(const TAbonent&) const { return true; }

namespace {

// A record's value in an amount or balance column.
struct Key {
    bool none = true;
    std::int64_t value = 0;
};

Key keyOf(const TAbonent& rec, int column) {
    std::optional<std::int32_t> v;
    if (column == SubscriberTableModel::Charge)
        v = tryStrToInt(rec.SummaMtr.view());
    else if (column == SubscriberTableModel::Paid)
        v = tryStrToInt(rec.SummaVnes.view());
    else if (column == SubscriberTableModel::Balance)
        v = balanceOf(rec);
    return v ? Key{false, *v} : Key{};
}

std::string_view textOf(const TAbonent& rec, int column) {
    switch (column) {
    case SubscriberTableModel::Phone:
        return rec.Telefon.view();
    case SubscriberTableModel::Activity:
        return rec.Aktivnost.view();
    case SubscriberTableModel::Name:
        return rec.Fio.view();
    default:
        return {};
    }
}

} // namespace

void SubscriberColumns::arrange() {
    rowOfPosition_.clear();
    rowOfPositionMade_ = false;
    positions_.clear();
    if (identity())
        return;
    const int count = records_.rowCount();
    positions_.reserve(static_cast<std::size_t>(filtered_ ? 0 : count));
    for (int p = 0; p < count; ++p) {
        if (!filtered_ || accepts(records_.recordAt(p)))
            positions_.push_back(p);
    }
    positions_.shrink_to_fit();
    if (sortColumn_ < 0)
        return;
    const int column = columns_[static_cast<std::size_t>(sortColumn_)];
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    // Equal values keep their file order in either direction.
    const auto byPosition = [](int a, int b) { return a < b; };
    if (column == SubscriberTableModel::Phone || column == SubscriberTableModel::Activity ||
        column == SubscriberTableModel::Name) {
        std::sort(positions_.begin(), positions_.end(), [&](int a, int b) {
            const int byText =
                textOf(records_.recordAt(a), column).compare(textOf(records_.recordAt(b), column));
            if (byText != 0)
                return ascending ? byText < 0 : byText > 0;
            return byPosition(a, b);
        });
        return;
    }
    std::vector<Key> keys(positions_.size());
    std::vector<std::size_t> order(positions_.size());
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        keys[i] = keyOf(records_.recordAt(positions_[i]), column);
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Key& ka = keys[a];
        const Key& kb = keys[b];
        // A record without a value comes after those with one, in either direction.
        if (ka.none != kb.none)
            return kb.none;
        if (!ka.none && ka.value != kb.value)
            return ascending ? ka.value < kb.value : ka.value > kb.value;
        return byPosition(positions_[a], positions_[b]);
    });
    std::vector<int> sorted(positions_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = positions_[order[i]];
    positions_ = std::move(sorted);
}

const std::vector<int>& SubscriberColumns::rowsOfPositions() const {
    if (!rowOfPositionMade_) {
        rowOfPosition_.assign(static_cast<std::size_t>(records_.rowCount()), -1);
        for (std::size_t row = 0; row < positions_.size(); ++row)
            rowOfPosition_[static_cast<std::size_t>(positions_[row])] = static_cast<int>(row);
        rowOfPositionMade_ = true;
    }
    return rowOfPosition_;
}

void SubscriberColumns::refresh() {
    beginResetModel();
    arrange();
    endResetModel();
}

void SubscriberColumns::filterAndSort(int column, Qt::SortOrder order) {
    beginResetModel();
    filtered_ = true;
    sortColumn_ = column;
    sortOrder_ = order;
    arrange();
    endResetModel();
}

void SubscriberColumns::sort(int column, Qt::SortOrder order) {
    if (column >= static_cast<int>(columns_.size()))
        column = -1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes by record, to be put back on the same records.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> held;
    held.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        held.push_back(positionOf(i.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    arrange();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rowOf(held[static_cast<std::size_t>(k)]);
        after.append(row >= 0 ? index(row, before[k].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex SubscriberColumns::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex SubscriberColumns::parent(const QModelIndex&) const { return {}; }

int SubscriberColumns::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return identity() ? records_.rowCount() : static_cast<int>(positions_.size());
}

int SubscriberColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QModelIndex SubscriberColumns::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    const int position = positionOf(proxyIndex.row());
    if (position < 0)
        return {};
    return records_.index(position, columns_[static_cast<std::size_t>(proxyIndex.column())]);
}

QModelIndex SubscriberColumns::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != &records_)
        return {};
    const auto column = std::find(columns_.begin(), columns_.end(), sourceIndex.column());
    const int row = rowOf(sourceIndex.row());
    if (column == columns_.end() || row < 0)
        return {};
    return index(row, static_cast<int>(column - columns_.begin()));
}

QVariant SubscriberColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return records_.headerData(columns_[static_cast<std::size_t>(section)], orientation, role);
}

int SubscriberColumns::positionOf(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return identity() ? row : positions_[static_cast<std::size_t>(row)];
}

int SubscriberColumns::rowOf(int position) const {
    if (position < 0 || position >= records_.rowCount())
        return -1;
    return identity() ? position : rowsOfPositions()[static_cast<std::size_t>(position)];
}

DebtorsModel::DebtorsModel(SubscriberTableModel& source, QObject* parent)
    : SubscriberColumns(source,
                        {SubscriberTableModel::Phone, SubscriberTableModel::Balance,
                         SubscriberTableModel::Activity},
                        parent) {
    // The largest debt first.
    filterAndSort(1, Qt::AscendingOrder);
}

bool DebtorsModel::accepts(const TAbonent& rec) const { return isDebtor(rec); }
