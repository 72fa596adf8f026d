// The store's records as the grids show them: the main grid's columns and the debtors', each
// row naming the record's file position.
#include "Records.h"
#include "SubscriberStore.h"
#include "SubscriberTableModel.h"
#include "TempDir.h"

#include <QSignalSpy>
#include <QTest>

class SubscriberModelTest : public QObject {
    Q_OBJECT
private slots:
    void theMainGridShowsPhoneChargeAndBalance();
    void everyDebtorHasARowOfItsOwn();
    void aReloadShowsTheNewRecords();
    void everySortedRowNamesItsFilePosition();
};

namespace {

QStringList rowOf(const QAbstractItemModel& m, int row) {
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out.append(m.index(row, c).data().toString());
    return out;
}

QStringList headingsOf(const QAbstractItemModel& m) {
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out.append(m.headerData(c, Qt::Horizontal).toString());
    return out;
}

} // namespace

void SubscriberModelTest::theMainGridShowsPhoneChargeAndBalance() {
    TempDir dir;
    writeFile("abonent", fileOf({makeRecord(u"Иванов", "89161234567", "120", "500", u"Вкл"),
                                 makeRecord(u"Петров", "89031112233", "75", "", u"Выкл"),
                                 makeRecord(u"Сидоров", "", "12,50", "0", u"вкл")}));
    SubscriberStore store;
    store.load();
    SubscriberTableModel records(store);
    SubscriberColumns main(records, {SubscriberTableModel::Phone, SubscriberTableModel::Charge,
                                     SubscriberTableModel::Balance});
    // The first letter of the charge's heading is a Latin C.
    QCOMPARE(headingsOf(main),
             (QStringList{QStringLiteral("Телефон абонента"), QStringLiteral("Cумма за МТР"),
                          QStringLiteral("Остаток")}));
    QCOMPARE(main.rowCount(), 3);
    QCOMPARE(rowOf(main, 0), (QStringList{"89161234567", "120", "380"}));
    // No balance without both amounts, nor when one is no integer (the load stops there).
    QCOMPARE(rowOf(main, 1), (QStringList{"89031112233", "75", ""}));
    QCOMPARE(rowOf(main, 2), (QStringList{"", "12,50", ""}));
    QCOMPARE(records.index(1, SubscriberTableModel::Name).data().toString(),
             QStringLiteral("Петров"));
    QCOMPARE(records.index(2, SubscriberTableModel::Activity).data().toString(),
             QStringLiteral("вкл"));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(main.positionOf(row), row);
        QCOMPARE(main.rowOf(row), row);
    }
    QCOMPARE(main.positionOf(3), -1);
    QCOMPARE(main.rowOf(-1), -1);
}

// Debtors share phones, or have none: each has its row, with its own balance and activity, and
// names its own position; the largest debt comes first.
void SubscriberModelTest::everyDebtorHasARowOfItsOwn() {
    TempDir dir;
    writeFile("abonent", fileOf({makeRecord(u"А", "89001112233", "20", "10", u"Вкл"),
                                 makeRecord(u"Б", "89004445566", "0", "50", u"Вкл"),
                                 makeRecord(u"В", "", "30", "0", u"Выкл"),
                                 makeRecord(u"Г", "", "40", "0", u"Вкл"),
                                 makeRecord(u"Д", "89001112233", "10", "1000", u"Вкл"),
                                 makeRecord(u"Е", "89001112233", "5", "", u"Вкл"),
                                 makeRecord(u"Ж", "89001112233", "1", "0", u"Откл")}));
    SubscriberStore store;
    store.load();
    SubscriberTableModel records(store);
    DebtorsModel debtors(records);
    QCOMPARE(headingsOf(debtors),
             (QStringList{QStringLiteral("Телефон абонента"), QStringLiteral("Остаток"),
                          QStringLiteral("Активность")}));
    QCOMPARE(debtors.rowCount(), 4);
    const struct {
        QStringList cells;
        int position;
    } expected[] = {{{"", "-40", "Вкл"}, 3},
                    {{"", "-30", "Выкл"}, 2},
                    {{"89001112233", "-10", "Вкл"}, 0},
                    {{"89001112233", "-1", "Откл"}, 6}};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(rowOf(debtors, row), expected[row].cells);
        QCOMPARE(debtors.positionOf(row), expected[row].position);
        QCOMPARE(debtors.rowOf(expected[row].position), row);
    }
    QCOMPARE(debtors.rowOf(4), -1); // a payer is no debtor
}

void SubscriberModelTest::aReloadShowsTheNewRecords() {
    TempDir dir;
    writeFile("abonent", fileOf(numberedRecords(3)));
    SubscriberStore store;
    store.load();
    SubscriberTableModel records(store);
    SubscriberColumns main(records, {SubscriberTableModel::Phone});
    QCOMPARE(main.rowCount(), 3);
    writeFile("abonent", fileOf(numberedRecords(5)));
    store.load();
    records.reload();
    QCOMPARE(main.rowCount(), 5);
    QCOMPARE(rowOf(main, 4), QStringList{"80000000004"});
}

// Sorted by any column, either way, or back in file order: each row names the file position of
// the record it shows, amounts sort by value, a record without a balance comes last, and
// records alike keep their file order.
void SubscriberModelTest::everySortedRowNamesItsFilePosition() {
    TempDir dir;
    writeFile("abonent", fileOf({makeRecord(u"Б", "89002", "100", "50", u"Вкл"),  // -50
                                 makeRecord(u"а", "89001", "20", "", u"Вкл"),     // none
                                 makeRecord(u"В", "", "5", "200", u"Вкл"),        // 195
                                 makeRecord(u"А", "89003", "100", "50", u"Выкл"), // -50
                                 makeRecord(u"б", "89001", "7", "7", u"Вкл"),     // 0
                                 makeRecord(u"Г", "9", "-3", "-1000", u"Вкл")})); // -997
    SubscriberStore store;
    store.load();
    SubscriberTableModel records(store);
    SubscriberColumns main(records, {SubscriberTableModel::Phone, SubscriberTableModel::Charge,
                                     SubscriberTableModel::Balance});
    const struct {
        int column;
        Qt::SortOrder order;
        QList<int> positions;
    } cases[] = {
        {0, Qt::AscendingOrder, {2, 1, 4, 0, 3, 5}}, // "" < "89001" < ... < "9", by characters
        {0, Qt::DescendingOrder, {5, 3, 0, 1, 4, 2}},
        {1, Qt::AscendingOrder, {5, 2, 4, 1, 0, 3}}, // -3, 5, 7, 20, 100, 100: by value
        {1, Qt::DescendingOrder, {0, 3, 1, 4, 2, 5}},
        {2, Qt::AscendingOrder, {5, 0, 3, 4, 2, 1}},  // no balance last
        {2, Qt::DescendingOrder, {2, 4, 0, 3, 5, 1}}, // and last again
        {-1, Qt::AscendingOrder, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // What a view has highlighted stays on its record, on whatever row the order puts it.
        const QPersistentModelIndex highlighted = main.index(main.rowOf(3), 1);
        const QPersistentModelIndex first = main.index(0, 2);
        const int firstShown = main.positionOf(0);
        QSignalSpy layouts(&main, &QAbstractItemModel::layoutChanged);
        main.sort(c.column, c.order);
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(main.positionOf(highlighted.row()), 3);
        QCOMPARE(highlighted.column(), 1);
        QCOMPARE(main.positionOf(first.row()), firstShown);
        QCOMPARE(first.column(), 2);
        QList<int> positions;
        for (int row = 0; row < main.rowCount(); ++row) {
            positions.append(main.positionOf(row));
            QCOMPARE(main.rowOf(main.positionOf(row)), row);
        }
        QCOMPARE(positions, c.positions);
        QCOMPARE(rowOf(main, 0).first(),
                 QString::fromLatin1(store.record(c.positions.first()).Telefon.str()));
    }
    // Names in alphabetical order, whatever their case; alike but for it, capital first.
    SubscriberColumns names(records, {SubscriberTableModel::Name});
    names.sort(0, Qt::AscendingOrder);
    QList<int> byName;
    for (int row = 0; row < names.rowCount(); ++row)
        byName.append(names.positionOf(row));
    QCOMPARE(byName, (QList<int>{3, 1, 0, 4, 2, 5}));
    // A reload keeps the order and sorts the new records into it.
    main.sort(2, Qt::AscendingOrder);
    writeFile("abonent", fileOf({makeRecord(u"Б", "1", "0", "10", u"Вкл"),
                                 makeRecord(u"В", "2", "0", "-10", u"Вкл"),
                                 makeRecord(u"Г", "3", "0", "5", u"Вкл")}));
    store.load();
    records.reload();
    QList<int> positions;
    for (int row = 0; row < main.rowCount(); ++row)
        positions.append(main.positionOf(row));
    QCOMPARE(positions, (QList<int>{1, 2, 0}));
}

QTEST_MAIN(SubscriberModelTest)
#include "tst_subscribermodel.moc"
