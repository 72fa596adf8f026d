#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class SubscriberStore;
struct TAbonent;

// The store's records as a table: one row per record in file order (row = file position), the
// texts made when they are asked for. Every grid of the program shows some of its columns
// through a proxy; reload() tells the views that the store has loaded the data file again.
class SubscriberTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Phone, Charge, Balance, Activity, Name, Paid, ColumnCount };
    // The record's file position, for every cell.
    static constexpr int PositionRole = Qt::UserRole + 1;

    explicit SubscriberTableModel(const SubscriberStore& store, QObject* parent = nullptr);

    void reload();
    const TAbonent& recordAt(int position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const SubscriberStore& store_;
};

// Some columns of the records, in the records' own order, and the records a filter takes; in
// file order, or sorted by one column: amounts and balances by their value (a record without one
// after those with one), texts by their characters, records alike in file order. It follows the
// records: a reload takes them again, in the order asked for. In file order and with no filter
// it keeps nothing per record.
class SubscriberColumns : public QAbstractTableModel {
    Q_OBJECT
public:
    SubscriberColumns(SubscriberTableModel& source, std::vector<int> columns,
                      QObject* parent = nullptr);

    // The file position of the record in a row of this view, or -1 for none.
    int positionOf(int row) const;
    // The row that shows the record at a file position, or -1 when none does.
    int rowOf(int position) const;

    // Sorts by a column of this view; -1: file order. The rows keep their selection and
    // highlight on the records they showed.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    // Takes the records again, as after a reload.
    void invalidate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // The records this view shows: those `accepts` is true for.
    SubscriberColumns(SubscriberTableModel& source, std::vector<int> columns,
                      bool (*accepts)(const TAbonent&), QObject* parent);

private:
    // A record's value in the sort column, worked out once per sort.
    struct Key {
        bool none = true;
        std::int64_t value = 0;
    };
    // Whether the record at `left` comes before the one at `right` in ascending order.
    bool lessThan(int left, int right, const std::vector<Key>& keys) const;
    // The rows: the records the filter takes, in the order asked for.
    void takeRows();

    SubscriberTableModel& records_;
    std::vector<int> columns_;
    bool (*accepts_)(const TAbonent&) = nullptr;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // Every record in file order: row = file position, and the two lists below are empty.
    bool everyInFileOrder_ = true;
    std::vector<int> positions_;     // by row
    std::vector<int> rowOfPosition_; // by file position, -1 for a record not shown
};

// The debtors: the records whose balance is below zero, with their phone, balance and activity,
// the largest debt first.
class DebtorsModel : public SubscriberColumns {
    Q_OBJECT
public:
    explicit DebtorsModel(SubscriberTableModel& source, QObject* parent = nullptr);
};
