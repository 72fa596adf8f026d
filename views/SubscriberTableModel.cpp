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
    : QSortFilterProxyModel(parent), records_(source), columns_(std::move(columns)) {
    setSourceModel(&source);
    // A reload brings other records: their values are worked out again when sorted.
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keys_.clear(); });
}

void SubscriberColumns::sort(int column, Qt::SortOrder order) {
    keys_.clear();
    QSortFilterProxyModel::sort(column, order);
}

const std::vector<SubscriberColumns::Key>& SubscriberColumns::keys() const {
    const int rows = records_.rowCount();
    if (static_cast<int>(keys_.size()) == rows)
        return keys_;
    keys_.assign(static_cast<std::size_t>(rows), Key{});
    const int column = sortColumn() >= 0 ? columns_[static_cast<std::size_t>(sortColumn())] : -1;
    for (int r = 0; r < rows; ++r) {
        const TAbonent& rec = records_.recordAt(r);
        std::optional<std::int32_t> v;
        if (column == SubscriberTableModel::Charge)
            v = tryStrToInt(rec.SummaMtr.view());
        else if (column == SubscriberTableModel::Paid)
            v = tryStrToInt(rec.SummaVnes.view());
        else if (column == SubscriberTableModel::Balance)
            v = balanceOf(rec);
        if (v)
            keys_[static_cast<std::size_t>(r)] = {false, *v};
    }
    return keys_;
}

bool SubscriberColumns::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int l = left.row();
    const int r = right.row();
    const int column = columns_[static_cast<std::size_t>(sortColumn())];
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    auto text = [&](int row) -> std::string_view {
        const TAbonent& rec = records_.recordAt(row);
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
        const int byText = text(l).compare(text(r));
        if (byText != 0)
            return byText < 0;
    } else {
        const Key& a = keys()[static_cast<std::size_t>(l)];
        const Key& b = keys()[static_cast<std::size_t>(r)];
        // A record without a value comes after those with one, in either direction.
        if (a.none != b.none)
            return ascending ? b.none : a.none;
        if (a.value != b.value)
            return a.value < b.value;
    }
    // Records alike stay in file order, in either direction.
    return ascending ? l < r : l > r;
}

bool SubscriberColumns::filterAcceptsColumn(int column, const QModelIndex&) const {
    return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

int SubscriberColumns::positionOf(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    return mapToSource(index(row, 0)).row();
}

int SubscriberColumns::rowOf(int position) const {
    if (position < 0 || position >= sourceModel()->rowCount())
        return -1;
    return mapFromSource(sourceModel()->index(position, columns_.front())).row();
}

DebtorsModel::DebtorsModel(SubscriberTableModel& source, QObject* parent)
    : SubscriberColumns(source,
                        {SubscriberTableModel::Phone, SubscriberTableModel::Balance,
                         SubscriberTableModel::Activity},
                        parent),
      debtorsOf_(source) {
    // The largest debt first.
    sort(1, Qt::AscendingOrder);
}

bool DebtorsModel::filterAcceptsRow(int row, const QModelIndex&) const {
    return isDebtor(debtorsOf_.recordAt(row));
}
