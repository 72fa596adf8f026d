#pragma once

#include <QAbstractProxyModel>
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

// Some columns of the records, in their order, and the rows a filter takes; in file order, or
// sorted by one column: amounts and balances by their value (a record without one after those
// with one, in either direction), texts by their characters, records alike in file order. Each
// row knows its record's file position. In file order and without a filter, rows are positions
// and nothing is kept per row; otherwise one number per row, and its inverse once asked for.
class SubscriberColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    SubscriberColumns(SubscriberTableModel& source, std::vector<int> columns,
                      QObject* parent = nullptr);

    // The file position of the record in a row of this view, or -1 for none.
    int positionOf(int row) const;
    // The row that shows the record at a file position, or -1 when none does.
    int rowOf(int position) const;

    // Sorts by a column of this view; -1: file order. The persistent indexes (the highlight)
    // follow their records.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    // Arranges the rows again from the records (the filter and the order applied anew).
    void refresh();
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    // Whether the view shows a record; all do unless a view says otherwise.
    virtual bool accepts(const TAbonent& rec) const;
    // For a view with a filter, once made: shows only the records it accepts, in this order.
    void filterAndSort(int column, Qt::SortOrder order);

private:
    // The rows again, from the records as they are now, in the order asked for.
    void arrange();
    bool identity() const { return !filtered_ && sortColumn_ < 0; }
    const std::vector<int>& rowsOfPositions() const;

    SubscriberTableModel& records_;
    std::vector<int> columns_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool filtered_ = false;
    std::vector<int> positions_;             // by row, unless identity()
    mutable std::vector<int> rowOfPosition_; // by position, made when first asked for
    mutable bool rowOfPositionMade_ = false;
};

// The debtors: the records whose balance is below zero, with their phone, balance and activity,
// the largest debt first.
class DebtorsModel : public SubscriberColumns {
    Q_OBJECT
public:
    explicit DebtorsModel(SubscriberTableModel& source, QObject* parent = nullptr);

protected:
    bool accepts(const TAbonent& rec) const override;
};
