#include "SubscriberTableModel.h"

#include "Rules.h"
#include "SubscriberStore.h"
#include "Text.h"

#include <algorithm>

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
    : QSortFilterProxyModel(parent), columns_(std::move(columns)) {
    setSourceModel(&source);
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
      records_(source) {}

bool DebtorsModel::filterAcceptsRow(int row, const QModelIndex&) const {
    return isDebtor(records_.recordAt(row));
}
