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
    : SubscriberColumns(source, std::move(columns), nullptr, parent) {}

SubscriberColumns::SubscriberColumns(SubscriberTableModel& source, std::vector<int> columns,
                                     bool (*accepts)(const TAbonent&), QObject* parent)
    : QAbstractTableModel(parent), records_(source), columns_(std::move(columns)),
      accepts_(accepts) {
    std::sort(columns_.begin(), columns_.end());
    // The records only ever change all at once, in a reload.
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&source, &QAbstractItemModel::modelReset, this, [this] {
        takeRows();
        endResetModel();
    });
    takeRows();
}

void SubscriberColumns::takeRows() {
    const int count = records_.rowCount();
    everyInFileOrder_ = !accepts_ && sortColumn_ < 0;
    positions_.clear();
    rowOfPosition_.clear();
    if (everyInFileOrder_) {
        positions_.shrink_to_fit();
        rowOfPosition_.shrink_to_fit();
        return;
    }
    positions_.reserve(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        if (!accepts_ || accepts_(records_.recordAt(p)))
            positions_.push_back(p);
    }
    if (sortColumn_ >= 0) {
        // Amounts and balances are worked out once, not at every comparison.
        const int column = columns_[static_cast<std::size_t>(sortColumn_)];
        std::vector<Key> keys;
        if (column == SubscriberTableModel::Charge || column == SubscriberTableModel::Paid ||
            column == SubscriberTableModel::Balance) {
            keys.resize(static_cast<std::size_t>(count));
            for (const int p : positions_) {
                const TAbonent& rec = records_.recordAt(p);
                std::optional<std::int64_t> v;
                if (column == SubscriberTableModel::Charge)
                    v = tryStrToInt(rec.SummaMtr.view());
                else if (column == SubscriberTableModel::Paid)
                    v = tryStrToInt(rec.SummaVnes.view());
                else
                    v = balanceOf(rec);
                if (v)
                    keys[static_cast<std::size_t>(p)] = {false, *v};
            }
        }
        if (sortOrder_ == Qt::AscendingOrder)
            std::sort(positions_.begin(), positions_.end(),
                      [&](int l, int r) { return lessThan(l, r, keys); });
        else
            std::sort(positions_.begin(), positions_.end(),
                      [&](int l, int r) { return lessThan(r, l, keys); });
    }
    rowOfPosition_.assign(static_cast<std::size_t>(count), -1);
    for (std::size_t row = 0; row < positions_.size(); ++row)
        rowOfPosition_[static_cast<std::size_t>(positions_[row])] = static_cast<int>(row);
}

void SubscriberColumns::sort(int column, Qt::SortOrder order) {
    if (column >= columnCount())
        column = -1;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The records the rows' persistent indexes stand on, to stand on them again after.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> shownAt;
    shownAt.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        shownAt.push_back(positionOf(i.row()));
    sortColumn_ = column;
    sortOrder_ = order;
    takeRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOf(shownAt[static_cast<std::size_t>(i)]);
        after.append(row >= 0 ? index(row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SubscriberColumns::invalidate() {
    beginResetModel();
    takeRows();
    endResetModel();
}

bool SubscriberColumns::lessThan(int l, int r, const std::vector<Key>& keys) const {
    const int column = columns_[static_cast<std::size_t>(sortColumn_)];
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    auto text = [&](int position) -> std::string_view {
        const TAbonent& rec = records_.recordAt(position);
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
    };
    if (column == SubscriberTableModel::Phone || column == SubscriberTableModel::Activity ||
        column == SubscriberTableModel::Name) {
        const int byText = alphabeticalCompare(text(l), text(r));
        if (byText != 0)
            return byText < 0;
    } else {
        const Key& a = keys[static_cast<std::size_t>(l)];
        const Key& b = keys[static_cast<std::size_t>(r)];
        // A record without a value comes after those with one, in either direction.
        if (a.none != b.none)
            return ascending ? b.none : a.none;
        if (a.value != b.value)
            return a.value < b.value;
    }
    // Records alike stay in file order, in either direction.
    return ascending ? l < r : l > r;
}

int SubscriberColumns::positionOf(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return everyInFileOrder_ ? row : positions_[static_cast<std::size_t>(row)];
}

int SubscriberColumns::rowOf(int position) const {
    if (position < 0 || position >= records_.rowCount())
        return -1;
    if (everyInFileOrder_)
        return position;
    return static_cast<std::size_t>(position) < rowOfPosition_.size()
               ? rowOfPosition_[static_cast<std::size_t>(position)]
               : -1;
}

int SubscriberColumns::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return everyInFileOrder_ ? records_.rowCount() : static_cast<int>(positions_.size());
}

int SubscriberColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant SubscriberColumns::data(const QModelIndex& index, int role) const {
    const int position = index.isValid() ? positionOf(index.row()) : -1;
    if (position < 0 || index.column() >= columnCount())
        return {};
    return records_.data(
        records_.index(position, columns_[static_cast<std::size_t>(index.column())]), role);
}

QVariant SubscriberColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return records_.headerData(columns_[static_cast<std::size_t>(section)], orientation, role);
}

Qt::ItemFlags SubscriberColumns::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

DebtorsModel::DebtorsModel(SubscriberTableModel& source, QObject* parent)
    : SubscriberColumns(source,
                        {SubscriberTableModel::Phone, SubscriberTableModel::Balance,
                         SubscriberTableModel::Activity},
                        &isDebtor, parent) {
    // The largest debt first.
    sort(1, Qt::AscendingOrder);
}
