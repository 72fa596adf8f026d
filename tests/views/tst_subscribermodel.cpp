// The store's records as the grids show them: the main grid's columns and the debtors', each
// row naming the record's file position.
#include "Records.h"
#include "SubscriberStore.h"
#include "SubscriberTableModel.h"
#include "TempDir.h"

#include <QTest>

class SubscriberModelTest : public QObject {
    Q_OBJECT
private slots:
    void theMainGridShowsPhoneChargeAndBalance();
    void everyDebtorHasARowOfItsOwn();
    void aReloadShowsTheNewRecords();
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
// names its own position.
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
    } expected[] = {{{"89001112233", "-10", "Вкл"}, 0},
                    {{"", "-30", "Выкл"}, 2},
                    {{"", "-40", "Вкл"}, 3},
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

QTEST_MAIN(SubscriberModelTest)
#include "tst_subscribermodel.moc"
