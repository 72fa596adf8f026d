// An operator's daily work in the main window: a payment through its dialog, the status line,
// the find-by-name row, and the grid sorted by a heading with the commands still acting on the
// subscriber highlighted.
#include "Accessibility.h"
#include "FileDialogs.h"
#include "FindBar.h"
#include "ImportDialog.h"
#include "MaskEdit.h"
#include "PaymentDialog.h"
#include "PictureImage.h"
#include "PrintDialog.h"
#include "RestoreDialog.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "Text.h"
#include "UnitEdit.h"
#include "UnitPodwerd.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

#include <optional>

class DailyTest : public QObject {
    Q_OBJECT
    WindowFixture f;

    StringGrid* grid() { return f.w->Form1->grid(); }
    PaymentDialog* payment() { return f.w->Form1->paymentDialog(); }
    QString note(const char* name) { return f.control<QLabel>(QString::fromLatin1(name))->text(); }

    void selectRow(int row) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row - 1, 0)).center());
    }
    void clickHeading(int column) {
        QHeaderView* h = grid()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                                 h->height() / 2));
    }
    // The file positions of the grid's rows, top to bottom, by the phones they show.
    QStringList phonesInGrid() {
        QStringList phones;
        for (int r = 1; r < grid()->RowCount(); ++r)
            phones << grid()->Cells(0, r);
        return phones;
    }
    TAbonent recordInFile(int position) {
        const std::string bytes = readFile("abonent");
        TAbonent r{};
        std::memcpy(static_cast<void*>(&r), bytes.data() + position * 76, 76);
        return r;
    }
    void type(QWidget* box, const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void settle() { QCoreApplication::processEvents(); }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void aPaymentGoesThroughItsDialogAndItsLedger();
    void theBalanceAfterIsShownOnlyForAPaymentThatCanBeTaken();
    void aPaymentThatClearsTheDebtOffersTheServiceBack_data();
    void aPaymentThatClearsTheDebtOffersTheServiceBack();
    void theStatusLineTellsWhoIsHighlightedAndHowMany();
    void theFindRowFindsByPartOfTheNameAsTheOperatorTypes();
    void aSortedGridStillActsOnTheSubscriberHighlighted();
    void theListAndTheDebtorsGoOnPaper_data();
    void theListAndTheDebtorsGoOnPaper();
    void aPdfIsRefusedOntoTheProgramsOwnFiles();
    void whatAColumnCannotHoldIsWrappedNotLost();
    void thePrintDialogComesFromItsModule();
    void aSpreadsheetGoesOutAndComesIn();
    void aBackupCopyIsPutBackFromTheMenu();
    void theRestoreCountsTheRecordsAStoppedLoadLeftUnread();
};

namespace {

// The text of a PDF file as pdftotext reads it, pages apart; empty when it cannot be read.
QStringList pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Numbers are grouped with no-break spaces, which the text may give as plain ones.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                            .replace(QChar(0xA0), QLatin1Char(' '))
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A word of a PDF page and its box, in points, as pdftotext places them.
struct PdfWord {
    QString text;
    QRectF box;
};
struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
};

QList<PdfPage> pdfWords(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (const auto& m : tag.globalMatch(html)) {
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF from(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF to(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.last().words.append({m.captured(7), QRectF(from, to)});
        }
    }
    return pages;
}

QString grouped(long long n) {
    return QLocale(QLocale::Russian).toString(n).replace(QChar(0xA0), QLatin1Char(' '));
}

// n subscribers, a third of them debtors owing 1, 2, 3, ... in file order.
std::vector<TAbonent> manySubscribers(int n) {
    std::vector<TAbonent> out;
    for (int i = 0; i < n; ++i) {
        char tel[16];
        std::snprintf(tel, sizeof tel, "8916%07d", i % 10000000);
        const bool owes = i % 3 == 1;
        out.push_back(makeRecord(u"Абонентова Юлия " + QString::number(i).toStdU16String(), tel,
                                 owes ? std::to_string(100 + i) : "100", "100",
                                 i % 2 ? u"Выкл" : u"Вкл"));
    }
    return out;
}

} // namespace

void DailyTest::aPaymentGoesThroughItsDialogAndItsLedger() {
    const std::vector<TAbonent> records = {
        makeRecord(u"Петров", "89031112233", "10", "50", u"Вкл"),
        makeRecord(u"Иванова Мария", "89161234567", "100", "40", u"Вкл")};
    const std::string before = fileOf(records);
    writeFile("abonent", before);
    f.showMain();
    selectRow(2);
    struct Seen {
        QString title, name, phone, paid, balance, offered, after, typedAfter, afterRefusable;
        QStringList refusal;
        bool openAfterRefusal = false;
        std::string fileAfterRefusal;
    } seen;
    {
        ModalAnswer answer(payment(), [&] {
            seen.title = payment()->windowTitle();
            seen.name = child<QLabel>(payment(), "PaymentName")->text();
            seen.phone = child<QLabel>(payment(), "PaymentPhone")->text();
            seen.paid = child<QLabel>(payment(), "PaymentPaid")->text();
            seen.balance = child<QLabel>(payment(), "PaymentBalanceBefore")->text();
            seen.offered = payment()->amountText();
            seen.after = payment()->balanceAfterText();
            auto* amount = child<SpinEdit>(payment(), "PaymentAmount");
            amount->setText(QStringLiteral("12,5")); // a comma: refused, nothing written
            QTest::mouseClick(child<QPushButton>(payment(), "PaymentOk"), Qt::LeftButton);
            seen.refusal = f.messages;
            seen.openAfterRefusal = payment()->isVisible();
            seen.fileAfterRefusal = readFile("abonent");
            f.messages.clear();
            // Eleven characters: the payment would refuse it, so no balance after is shown.
            amount->setText(QStringLiteral("00000000007"));
            seen.afterRefusable = payment()->balanceAfterText();
            amount->setText(QString());
            type(amount->findChild<QLineEdit*>(), QStringLiteral("75"));
            seen.typedAfter = payment()->balanceAfterText();
            QTest::keyClick(amount, Qt::Key_Return);
        });
        f.trigger("PaymentAction");
    }
    QCOMPARE(seen.title, QStringLiteral("Принять оплату"));
    QCOMPARE(seen.afterRefusable, QStringLiteral("не рассчитан"));
    QCOMPARE(seen.name, QStringLiteral("Иванова Мария"));
    QCOMPARE(seen.phone, QStringLiteral("89161234567"));
    QCOMPARE(seen.paid, QStringLiteral("40"));
    QCOMPARE(seen.balance, QStringLiteral("-60"));
    QCOMPARE(seen.offered, QStringLiteral("60")); // what the debtor owes
    QCOMPARE(seen.after, QStringLiteral("0"));
    QCOMPARE(seen.refusal.size(), 1);
    QVERIFY2(seen.refusal[0].contains(QStringLiteral("«12,5»")), qPrintable(seen.refusal[0]));
    QVERIFY(seen.openAfterRefusal);
    QCOMPARE(seen.fileAfterRefusal, before);
    QCOMPARE(seen.typedAfter, QStringLiteral("15"));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));

    // The paid amount grows by the payment; nothing else in the file changes.
    auto expected = records;
    expected[1].SummaVnes.assign("115");
    QCOMPARE(readFile("abonent"), fileOf(expected));
    QCOMPARE(grid()->Cells(2, 2), QStringLiteral("15"));
    QCOMPARE(grid()->Row(), 2); // still the subscriber who paid
    // The ledger: its header and one line for the payment, in UTF-8.
    const QStringList ledger =
        QString::fromUtf8(readFile("abonent-payments.csv")).split(QStringLiteral("\r\n"));
    QCOMPARE(ledger.size(), 3);
    QCOMPARE(ledger[2], QString());
    QVERIFY2(ledger[1].endsWith(QStringLiteral(";\"89161234567\";\"Иванова Мария\";75;115")),
             qPrintable(ledger[1]));
    QVERIFY(
        QDateTime::fromString(ledger[1].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());

    // A cancelled dialog takes nothing.
    {
        ModalAnswer answer(payment(), [&] { QTest::keyClick(payment(), Qt::Key_Escape); });
        f.trigger("PaymentInGrid");
    }
    QCOMPARE(readFile("abonent"), fileOf(expected));
    QCOMPARE(QString::fromUtf8(readFile("abonent-payments.csv")).count(QStringLiteral("\r\n")), 2);
    QVERIFY(f.messages.isEmpty());
}

// A paid total past 32 bits is refused by the payment: no balance after is promised for it.
void DailyTest::theBalanceAfterIsShownOnlyForAPaymentThatCanBeTaken() {
    writeFile("abonent",
              fileOf({makeRecord(u"Петров", "89031112233", "10", "2147483000", u"Вкл")}));
    f.showMain();
    selectRow(1);
    QStringList after;
    {
        ModalAnswer answer(payment(), [&] {
            auto* amount = child<SpinEdit>(payment(), "PaymentAmount");
            for (const char* typed : {"1000", "600", "-5000"}) {
                amount->setText(QString::fromLatin1(typed));
                after << payment()->balanceAfterText();
            }
            payment()->reject();
        });
        f.trigger("PaymentAction");
    }
    QCOMPARE(after, (QStringList{QStringLiteral("не рассчитан"), QStringLiteral("2147483590"),
                                 QStringLiteral("2147477990")}));
}

void DailyTest::aPaymentThatClearsTheDebtOffersTheServiceBack_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("activityAfter");
    // The subscriber was charged 100 and has paid 40.
    QTest::newRow("off, debt cleared, switched on")
        << QStringLiteral("Выкл") << QStringLiteral("60") << true << true << QStringLiteral("Вкл");
    QTest::newRow("off, more than the debt, left off")
        << QStringLiteral("Выкл") << QStringLiteral("100") << false << true
        << QStringLiteral("Выкл");
    QTest::newRow("off, still owing") << QStringLiteral("Выкл") << QStringLiteral("59") << true
                                      << false << QStringLiteral("Выкл");
    QTest::newRow("on already") << QStringLiteral("Вкл") << QStringLiteral("60") << true << false
                                << QStringLiteral("Вкл");
}

void DailyTest::aPaymentThatClearsTheDebtOffersTheServiceBack() {
    QFETCH(QString, activity);
    QFETCH(QString, amount);
    QFETCH(bool, answer);
    QFETCH(bool, offered);
    QFETCH(QString, activityAfter);
    writeFile("abonent",
              fileOf({makeRecord(u"Сидоров", "89001112233", "100", "40", activity.toStdU16String()),
                      makeRecord(u"Петров", "89031112233", "10", "50", u"Вкл")}));
    f.showMain();
    selectRow(1);
    MessageBox::answerNextQuestion(answer);
    {
        ModalAnswer a(payment(), [&] {
            child<SpinEdit>(payment(), "PaymentAmount")->setText(amount);
            QTest::mouseClick(child<QPushButton>(payment(), "PaymentOk"), Qt::LeftButton);
        });
        f.trigger("PaymentAction");
    }
    const TAbonent after = recordInFile(0);
    QCOMPARE(fromCp(after.Aktivnost.view()), activityAfter);
    QCOMPARE(QString::fromLatin1(after.SummaVnes.str()), QString::number(40 + amount.toInt()));
    QStringList expected;
    if (offered)
        expected << QStringLiteral("Оплата принята. Остаток абонента «Сидоров» теперь %1: долга "
                                   "больше нет, а обслуживание отключено. Включить обслуживание?")
                        .arg(amount.toInt() - 60);
    if (offered && answer)
        expected << QStringLiteral("Обслуживание абонента включено");
    QCOMPARE(f.messages, expected);
    QCOMPARE(grid()->Row(), 1);
    // A question left unasked leaves its answer for the next one: answer it away.
    if (!offered)
        MessageBox::answerNextQuestion(false);
}

void DailyTest::theStatusLineTellsWhoIsHighlightedAndHowMany() {
    writeFile("abonent", fileOf({makeRecord(u"Иванова Мария", "89161234567", "100", "40", u"Выкл"),
                                 makeRecord(u"Петров", "89031112233", "10", "1050", u"Вкл"),
                                 makeRecord(u"", "", "5", "", u"Вкл"),
                                 makeRecord(u"Сидоров", "89001112233", "2000", "0", u"Вкл")}));
    f.w->Form1->Show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w->Form1.get()));
    // Under the cover the line is not shown.
    QVERIFY(!f.w->Form1->statusBar()->isVisible());
    // The counts wait for the list's first paint after the cover: what the line said then.
    struct FirstPaint : QObject {
        QLabel* counts = nullptr;
        std::optional<QString> said;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !said)
                said = counts->text();
            return false;
        }
    } firstPaint;
    firstPaint.counts = f.control<QLabel>("CountsNote");
    grid()->viewport()->installEventFilter(&firstPaint);
    f.uncover();
    settle();
    QTRY_VERIFY(firstPaint.said.has_value());
    QCOMPARE(*firstPaint.said, QString());
    QVERIFY(f.w->Form1->statusBar()->isVisible());
    QCOMPARE(note("SubscriberNote"),
             QStringLiteral("Иванова Мария, телефон 89161234567, остаток -60, Выкл"));
    QCOMPARE(note("CountsNote"), QStringLiteral("Абонентов: 4, должников: 2, их долг: 2\u00A0060, "
                                                "Вкл: 3, Выкл: 1"));
    selectRow(3);
    QCOMPARE(note("SubscriberNote"),
             QStringLiteral("без имени, телефон не указан, остаток не рассчитан, Вкл"));
    QTest::keyClick(grid(), Qt::Key_Up);
    QCOMPARE(note("SubscriberNote"),
             QStringLiteral("Петров, телефон 89031112233, остаток 1040, Вкл"));

    // A change brings the counts up to date.
    MessageBox::answerNextQuestion(false);
    selectRow(4);
    {
        ModalAnswer a(payment(), [&] {
            child<SpinEdit>(payment(), "PaymentAmount")->setText(QStringLiteral("2000"));
            QTest::mouseClick(child<QPushButton>(payment(), "PaymentOk"), Qt::LeftButton);
        });
        f.trigger("PaymentAction");
    }
    settle();
    QCOMPARE(note("SubscriberNote"),
             QStringLiteral("Сидоров, телефон 89001112233, остаток 0, Вкл"));
    QCOMPARE(note("CountsNote"), QStringLiteral("Абонентов: 4, должников: 1, их долг: 60, "
                                                "Вкл: 3, Выкл: 1"));
    MessageBox::answerNextQuestion(false);
}

void DailyTest::theFindRowFindsByPartOfTheNameAsTheOperatorTypes() {
    writeFile("abonent", fileOf({makeRecord(u"Петрова", "1", "0", "0", u"Вкл"),
                                 makeRecord(u"Иванов", "2", "0", "5", u"Вкл"),
                                 makeRecord(u"Сидоров", "3", "0", "0", u"Вкл"),
                                 makeRecord(u"ИВАНОВА Мария", "4", "0", "1", u"Вкл"),
                                 makeRecord(u"иваненко", "5", "0", "9", u"Вкл")}));
    f.showMain();
    f.trigger("FindAction");
    auto* box = f.control<QLineEdit>("FindBox");
    auto* bar = f.control<FindBar>("FindBar");
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);

    // Each step: what is typed (or the key pressed), the phone highlighted, what the row says.
    struct Step {
        QString typed;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString phone;
        QString result;
    } const steps[] = {
        {QStringLiteral("и"), 0, {}, "2", QStringLiteral("1 из 4")}, // Иванов: Петрова has none
        {QStringLiteral("в"), 0, {}, "2", QStringLiteral("1 из 3")}, // "ив" stays on Иванов
        {QStringLiteral("а"), 0, {}, "2", QStringLiteral("1 из 3")},
        {{}, Qt::Key_F3, {}, "4", QStringLiteral("2 из 3")},
        {{}, Qt::Key_Return, {}, "5", QStringLiteral("3 из 3")},
        {{}, Qt::Key_F3, {}, "2", QStringLiteral("1 из 3")},                // round to the first
        {{}, Qt::Key_F3, Qt::ShiftModifier, "5", QStringLiteral("3 из 3")}, // and back
        {QStringLiteral("нова"), 0, {}, "4", QStringLiteral("1 из 1")},     // "иванова"
        {QStringLiteral("я"), 0, {}, "4", QStringLiteral("Не найдено")},    // a miss stays put
    };
    for (const Step& s : steps) {
        if (s.key)
            QTest::keyClick(box, Qt::Key(s.key), s.modifiers);
        else
            type(box, s.typed);
        QCOMPARE(grid()->Cells(0, grid()->Row()), s.phone);
        QCOMPARE(bar->result(), s.result);
    }
    QCOMPARE(note("SubscriberNote"), QStringLiteral("ИВАНОВА Мария, телефон 4, остаток 1, Вкл"));
    // A screen reader is told the result, the name found with it.
    const auto said = [bar] {
        QObject* n = bar->findChild<QObject*>(QString::fromLatin1(Accessibility::kAnnouncementName),
                                              Qt::FindDirectChildrenOnly);
        return n ? QAccessible::queryAccessibleInterface(n)->text(QAccessible::Name) : QString();
    };
    QCOMPARE(said(), QStringLiteral("Не найдено"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(said(), QStringLiteral("ИВАНОВА Мария, 1 из 1"));

    // In a sorted grid the matches come in the grid's order.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), grid());
    clickHeading(2);
    clickHeading(2); // the largest balance first: 5, 2, 4, then 1 and 3
    f.trigger("FindAction");
    box->clear();
    type(box, QStringLiteral("ИВАН"));
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("4")); // from the highlighted row
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("5"));
    QCOMPARE(grid()->Row(), 1);
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("2"));
    QCOMPARE(grid()->Row(), 2);
    QCOMPARE(bar->result(), QStringLiteral("2 из 3"));
    // The highlight moved another way: the row says where it is now.
    selectRow(4); // no match
    QCOMPARE(bar->result(), QStringLiteral("Найдено: 3"));
    selectRow(3); // «ИВАНОВА Мария», the third match
    QCOMPARE(bar->result(), QStringLiteral("3 из 3"));
    QTest::keyClick(grid(), Qt::Key_Up);
    QCOMPARE(bar->result(), QStringLiteral("2 из 3"));
    // Back in file order (2, 4, 5 match), the highlighted Иванов is the first match.
    clickHeading(2);
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("2"));
    QCOMPARE(bar->result(), QStringLiteral("1 из 3"));
}

void DailyTest::aSortedGridStillActsOnTheSubscriberHighlighted() {
    std::vector<TAbonent> records = {makeRecord(u"А", "11", "10", "20", u"Вкл"), // +10
                                     makeRecord(u"Б", "22", "500", "0", u"Вкл"), // -500
                                     makeRecord(u"В", "33", "10", "5", u"Вкл"),  // -5
                                     makeRecord(u"Г", "44", "0", "7", u"Вкл")};  // +7
    writeFile("abonent", fileOf(records));
    f.showMain();
    auto* heading = grid()->horizontalHeader();
    clickHeading(2);
    QCOMPARE(phonesInGrid(), (QStringList{"22", "33", "44", "11"}));
    QCOMPARE(heading->sortIndicatorSection(), 2);
    QCOMPARE(heading->sortIndicatorOrder(), Qt::AscendingOrder);

    // The top debtor, highlighted, is the one the dialog opens and the edit writes.
    selectRow(1);
    QCOMPARE(note("SubscriberNote"), QStringLiteral("Б, телефон 22, остаток -500, Вкл"));
    QString opened;
    {
        ModalAnswer a(f.w->Editi(), [&] {
            opened = child<QLineEdit>(f.w->Editi(), "Edit1")->text();
            child<SpinEdit>(f.w->Editi(), "SpinEdit2")->setText(QStringLiteral("600"));
            QTest::mouseClick(child<PictureImage>(f.w->Editi(), "Image1"), Qt::LeftButton);
        });
        f.trigger("N7");
    }
    QCOMPARE(opened, QStringLiteral("Б"));
    records[1].SummaVnes.assign("600");
    QCOMPARE(readFile("abonent"), fileOf(records));
    // The order holds after the reload: Б, now +100, is the largest balance.
    QCOMPARE(phonesInGrid(), (QStringList{"33", "44", "11", "22"}));
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("22"));

    // Reversed, then the highlighted row deleted: the one shown goes, whatever its file row.
    clickHeading(2);
    QCOMPARE(phonesInGrid(), (QStringList{"22", "11", "44", "33"}));
    QCOMPARE(heading->sortIndicatorOrder(), Qt::DescendingOrder);
    selectRow(3); // "44", the last in the file
    {
        ModalAnswer a(f.w->Podwerd(), [&] {
            QTest::mouseClick(child<PictureImage>(f.w->Podwerd(), "Image2"), Qt::LeftButton);
        });
        f.trigger("N8");
    }
    records.erase(records.begin() + 3);
    QCOMPARE(readFile("abonent"), fileOf(records));
    QCOMPARE(phonesInGrid(), (QStringList{"22", "11", "33"}));

    // A new subscriber, sorted in among the others, is the one highlighted after the add.
    selectRow(1);
    {
        ModalAnswer a(f.w->Editi(), [&] {
            child<QLineEdit>(f.w->Editi(), "Edit1")->setText(QStringLiteral("Д"));
            auto* phone = child<MaskEdit>(f.w->Editi(), "MaskEdit3");
            phone->setFocus();
            QTest::keyClicks(phone, QStringLiteral("89005550000"));
            child<SpinEdit>(f.w->Editi(), "SpinEdit3")->setText(QStringLiteral("8"));
            QTest::mouseClick(child<PictureImage>(f.w->Editi(), "Image1"), Qt::LeftButton);
        });
        f.trigger("N6");
    }
    QCOMPARE(phonesInGrid(), (QStringList{"22", "11", "33", "89005550000"})); // -8, the least
    QCOMPARE(grid()->Row(), 4);
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("89005550000"));
    QVERIFY2(note("SubscriberNote").startsWith(QStringLiteral("Д, телефон 89005550000")),
             qPrintable(note("SubscriberNote")));
    // Cancelled, the highlight stays where it was.
    selectRow(2);
    {
        ModalAnswer a(f.w->Editi(), [&] { f.w->Editi()->reject(); });
        f.trigger("N6");
    }
    QCOMPARE(grid()->Cells(0, grid()->Row()), QStringLiteral("11"));

    // A third click: the file's order again.
    clickHeading(2);
    QCOMPARE(phonesInGrid(), (QStringList{"11", "22", "33", "89005550000"}));
    QCOMPARE(heading->sortIndicatorSection(), -1);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
}

void DailyTest::theListAndTheDebtorsGoOnPaper_data() {
    QTest::addColumn<int>("subscribers");
    QTest::newRow("3") << 3;
    QTest::newRow("1000") << 1000;
}

// The list in the grid's order and the debtors by debt, each with its heading and the page
// numbers, saved as PDF and printed (to a PDF file, as the print dialog can); read back with
// pdftotext.
void DailyTest::theListAndTheDebtorsGoOnPaper() {
    QFETCH(int, subscribers);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const auto records = manySubscribers(subscribers);
    writeFile("abonent", fileOf(records));
    f.showMain();
    clickHeading(0);
    clickHeading(0); // phones from the largest down

    FileDialogs::setNextAnswer(QStringLiteral("list.pdf"));
    f.trigger("PdfAction");
    FileDialogs::setNextAnswer(QStringLiteral("debtors.pdf"));
    f.trigger("PdfDebtorsAction");
    PrintDialog::setNextAnswer(QStringLiteral("printed.pdf"));
    f.trigger("PrintAction");
    PrintDialog::setNextAnswer(std::nullopt); // cancelled: nothing printed
    f.trigger("PrintDebtorsAction");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(readFile("list.pdf").starts_with("%PDF-"));
    QVERIFY(!QFile::exists(QStringLiteral("debtors-printed.pdf")));

    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    for (const QString& file : {QStringLiteral("list.pdf"), QStringLiteral("printed.pdf")}) {
        const QStringList pages = pdfPages(file);
        QVERIFY2(!pages.isEmpty(), qPrintable(file));
        const QString all = pages.join(QString());
        QVERIFY(pages[0].contains(QStringLiteral("Список абонентов")));
        QVERIFY(pages[0].contains(QStringLiteral("На ") + today));
        QVERIFY(pages[0].contains(QStringLiteral("Абонентов: %1").arg(grouped(subscribers))));
        // Every subscriber once, in the grid's order; the heading row and the number on every
        // page.
        int at = 0;
        for (int i = subscribers - 1; i >= 0; --i) {
            const QString phone =
                QString::fromLatin1(records[static_cast<std::size_t>(i)].Telefon.str());
            QCOMPARE(all.count(phone), 1);
            const int next = all.indexOf(phone);
            QVERIFY2(next > at, qPrintable(phone));
            at = next;
        }
        QVERIFY(all.contains(QStringLiteral("Абонентова Юлия 0")));
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages[p].contains(QStringLiteral("Телефон")));
            QVERIFY(pages[p].contains(
                QStringLiteral("Страница %1 из %2").arg(p + 1).arg(pages.size())));
        }
        if (subscribers == 1000)
            QVERIFY(pages.size() > 10);
    }

    // The debtors: only they, the largest debt first.
    const QStringList pages = pdfPages(QStringLiteral("debtors.pdf"));
    QVERIFY(!pages.isEmpty());
    const QString all = pages.join(QString());
    QVERIFY(pages[0].contains(QStringLiteral("Абоненты-должники")));
    int debtors = 0;
    long long debt = 0;
    int at = 0;
    for (int i = subscribers - 1; i >= 0; --i) {
        const QString phone =
            QString::fromLatin1(records[static_cast<std::size_t>(i)].Telefon.str());
        if (i % 3 != 1) {
            QCOMPARE(all.count(phone), 0);
            continue;
        }
        ++debtors;
        debt += i;
        QCOMPARE(all.count(phone), 1);
        const int next = all.indexOf(phone);
        QVERIFY(next > at);
        at = next;
    }
    QVERIFY(pages[0].contains(
        QStringLiteral("Должников: %1, их долг: %2").arg(grouped(debtors), grouped(debt))));
}

// A name of wide letters too long for its column, amounts of every digit they may hold, and the
// long note of a list that stopped at a bad amount: every letter is on the page, inside it, and
// no word lies over another (a wrapped name makes its row taller).
void DailyTest::whatAColumnCannotHoldIsWrappedNotLost() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const std::u16string wide(30, u'Ш');
    writeFile("abonent",
              fileOf({makeRecord(wide, "89161234567", "-999999999", "2147483647", u"Выкл"),
                      makeRecord(u"Константинопольская Александра", "89031112233", "2147483647",
                                 "-999999999", u"Вкл"),
                      makeRecord(u"Петров", "8", "1", "12.5", u"Вкл"), // stops the load
                      makeRecord(u"Сидоров", "89004445566", "0", "0", u"Вкл")}));
    f.showMain();
    f.messages.clear();
    FileDialogs::setNextAnswer(QStringLiteral("wide.pdf"));
    f.trigger("PdfAction");
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
    const QList<PdfPage> pages = pdfWords(QStringLiteral("wide.pdf"));
    QCOMPARE(pages.size(), 1);
    const PdfPage& page = pages[0];
    QString all;
    for (const PdfWord& w : page.words) {
        all += w.text;
        QVERIFY2(QRectF(QPointF(0, 0), page.size).contains(w.box), qPrintable(w.text));
    }
    QCOMPARE(all.count(u'Ш'), 30);
    for (const char* whole : {"Константинопольская", "Александра", "-999999999", "2147483647",
                              "3147483646", "-3147483646", "Показаны", "12.5"})
        QVERIFY2(all.contains(QString::fromUtf8(whole)), whole);
    for (qsizetype i = 0; i < page.words.size(); ++i) {
        for (qsizetype j = i + 1; j < page.words.size(); ++j) {
            // Boxes that touch are not over each other.
            const QRectF shared = page.words[i].box.intersected(page.words[j].box);
            QVERIFY2(shared.width() < 0.5 || shared.height() < 0.5,
                     qPrintable(page.words[i].text + QStringLiteral(" / ") + page.words[j].text));
        }
    }
}

// Printed through Qt's own print dialog, which the print module brings, onto its PDF file: the
// pages are those printed when the dialog is answered in advance; a cancel prints nothing.
void DailyTest::thePrintDialogComesFromItsModule() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    writeFile("abonent", fileOf(manySubscribers(200)));
    f.showMain();
    const QString file = QDir::current().filePath(QStringLiteral("dialog.pdf"));
    const QString part = QDir::current().filePath(QStringLiteral("pages.pdf"));
    enum Answer { Cancel, All, Pages2To3 };
    for (const Answer answer : {Cancel, All, Pages2To3}) {
        const bool cancel = answer == Cancel;
        // What the dialog offers, seen while it is up.
        QString name, printer;
        bool rangeOffered = false;
        int lastPage = 0, lastOffered = 0;
        bool selection = true, currentPage = true;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll.stop();
            name = modal->objectName();
            const auto offered = [modal](const char* option) {
                auto* button = modal->findChild<QWidget*>(QLatin1String(option));
                return button && button->isVisibleTo(modal);
            };
            selection = offered("printSelection");
            currentPage = offered("printCurrentPage");
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* fileName = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (cancel || !dialog || !printers || !fileName) {
                closeModal(modal);
                return;
            }
            // Not onto a printer the machine may have.
            printers->setCurrentIndex(printers->findText(QStringLiteral("Печать в файл (PDF)")));
            printer = printers->currentText();
            fileName->setText(answer == All ? file : part);
            if (answer == Pages2To3) {
                // A range of pages, as the dialog offers it up to the list's last page.
                auto* range = modal->findChild<QAbstractButton*>(QStringLiteral("printRange"));
                auto* from = modal->findChild<QSpinBox*>(QStringLiteral("from"));
                auto* to = modal->findChild<QSpinBox*>(QStringLiteral("to"));
                if (!range || !from || !to || !range->isEnabled())
                    return closeModal(modal);
                rangeOffered = true;
                lastPage = to->maximum();
                lastOffered = to->value();
                range->setChecked(true);
                from->setValue(2);
                to->setValue(3);
            }
            dialog->accept();
        });
        poll.start();
        f.trigger("PrintAction");
        QCOMPARE(name, QStringLiteral("PrintDialog"));
        // The whole list is printed: no choice of the selection or of the current page.
        QVERIFY(!selection);
        QVERIFY(!currentPage);
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
        if (cancel) {
            QVERIFY(!QFile::exists(file));
            continue;
        }
        QCOMPARE(printer, QStringLiteral("Печать в файл (PDF)"));
        if (answer == Pages2To3) {
            QVERIFY(rangeOffered);
            // The range offered is the whole list; the boxes go further, for other paper.
            const int pages = static_cast<int>(pdfPages(file).size());
            QCOMPARE(lastOffered, pages);
            QVERIFY(lastPage >= pages);
            const QStringList printed = pdfPages(part);
            QCOMPARE(printed.size(), 2);
            QVERIFY(printed[0].contains(QStringLiteral("Страница 2 из %1").arg(pages)));
            QVERIFY(printed[1].contains(QStringLiteral("Страница 3 из %1").arg(pages)));
            QCOMPARE(printed, pdfPages(file).mid(1, 2));
        }
    }
    PrintDialog::setNextAnswer(QStringLiteral("answered.pdf"));
    f.trigger("PrintAction");
    // The same pages, but for the minute of printing under the title.
    const auto untimed = [](QStringList pages) {
        static const QRegularExpression minute(
            QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d"));
        for (QString& page : pages)
            page.replace(minute, QStringLiteral("<time>"));
        return pages;
    };
    const QStringList pages = untimed(pdfPages(file));
    QVERIFY(pages.size() > 3);
    QVERIFY(pages[0].contains(QStringLiteral("Список абонентов")));
    QVERIFY(pages[0].contains(QStringLiteral("На <time>")));
    QCOMPARE(untimed(pdfPages(QStringLiteral("answered.pdf"))), pages);
}

void DailyTest::aPdfIsRefusedOntoTheProgramsOwnFiles() {
    const std::string before = fileOf(numberedRecords(3));
    writeFile("abonent", before);
    f.showMain();
    FileDialogs::setNextAnswer(QDir::current().filePath(QStringLiteral("abonent")));
    f.trigger("PdfAction");
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(readFile("abonent"), before);
    // The wait cursor of the step is gone with the refusal.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Out to a spreadsheet file and back in: the rows accepted and those refused are shown first;
// the accepted ones are appended after a backup copy, or nothing when the operator cancels.
void DailyTest::aSpreadsheetGoesOutAndComesIn() {
    const auto records = numberedRecords(3);
    writeFile("abonent", fileOf(records));
    f.showMain();
    FileDialogs::setNextAnswer(QStringLiteral("out.csv"));
    f.trigger("ExportCsvAction");
    QVERIFY(readFile("out.csv").starts_with("\xEF\xBB\xBF\"Ф.И.О. абонента\""));

    // A list kept in a spreadsheet by hand, ',' between fields, in Windows-1251.
    writeFile("in.csv", cp(u"Ф.И.О. абонента,Телефон абонента,Cумма за МТР,"
                           u"Сумма внесенная абонентом,Активность\r\n"
                           u"Новикова Анна,89035551122,100,40,Вкл\r\n"
                           u"Орлов,8903555,1,1,Вкл\r\n"
                           u"Зайцев Пётр,89035553344,12.5,0,Выкл\r\n"
                           u"Белов,,0,0,Выкл\r\n"));
    struct Seen {
        QString accepted, refused;
        QStringList acceptedRows, reasons;
    } seen;
    auto look = [&] {
        ImportDialog* d = f.w->Form1->importDialog();
        seen.accepted = child<QLabel>(d, "ImportAcceptedTitle")->text();
        seen.refused = child<QLabel>(d, "ImportRefusedTitle")->text();
        seen.acceptedRows.clear();
        seen.reasons.clear();
        const QAbstractItemModel* a = d->acceptedTable()->model();
        for (int r = 0; r < a->rowCount(); ++r)
            seen.acceptedRows << a->index(r, 0).data().toString() + "|" +
                                     a->index(r, 1).data().toString();
        const QAbstractItemModel* b = d->refusedTable()->model();
        for (int r = 0; r < b->rowCount(); ++r)
            seen.reasons << b->index(r, 0).data().toString() + "|" +
                                b->index(r, 1).data().toString();
    };
    {
        FileDialogs::setNextAnswer(QStringLiteral("in.csv"));
        ModalAnswer a(f.w->Form1->importDialog(), [&] {
            look();
            f.w->Form1->importDialog()->reject();
        });
        f.trigger("ImportCsvAction");
    }
    QCOMPARE(readFile("abonent"), fileOf(records));
    QCOMPARE(seen.accepted, QStringLiteral("&Будут добавлены в конец списка: 2 абонента"));
    QCOMPARE(seen.refused, QStringLiteral("&Не приняты строки: 2"));
    QCOMPARE(seen.acceptedRows, (QStringList{QStringLiteral("Новикова Анна|89035551122"),
                                             QStringLiteral("Белов|           ")}));
    QCOMPARE(seen.reasons.size(), 2);
    QVERIFY2(seen.reasons[0].startsWith(QStringLiteral("3|")), qPrintable(seen.reasons[0]));
    QVERIFY2(seen.reasons[1].startsWith(QStringLiteral("4|")), qPrintable(seen.reasons[1]));

    {
        FileDialogs::setNextAnswer(QStringLiteral("in.csv"));
        ModalAnswer a(f.w->Form1->importDialog(), [&] {
            QTest::mouseClick(child<QPushButton>(f.w->Form1->importDialog(), "ImportAdd"),
                              Qt::LeftButton);
        });
        f.trigger("ImportCsvAction");
    }
    auto expected = records;
    expected.push_back(makeRecord(u"Новикова Анна", "89035551122", "100", "40", u"Вкл"));
    // An empty phone is kept as the phone box keeps it, eleven blanks.
    expected.push_back(makeRecord(u"Белов", "           ", "0", "0", u"Выкл"));
    QCOMPARE(readFile("abonent"), fileOf(expected));
    QCOMPARE(f.messages, QStringList{QStringLiteral("Добавлены в конец списка: 2 абонента.")});
    QCOMPARE(grid()->RowCount(), 6);
    QCOMPARE(grid()->Row(), 4); // the first one added
    const auto copies = f.store->backups();
    QCOMPARE(copies.size(), std::size_t(1));
    QCOMPARE(readFile(copies[0].path), fileOf(records));
}

void DailyTest::aBackupCopyIsPutBackFromTheMenu() {
    writeFile("abonent", fileOf(numberedRecords(4)));
    f.showMain();
    // No copies yet: the operator is told so.
    f.trigger("RestoreAction");
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].startsWith(QStringLiteral("Резервных копий файла данных нет")));
    f.messages.clear();
    // A file in the folder's place is named as the cause.
    writeFile("abonent-backups", "not a folder");
    f.trigger("RestoreAction");
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QStringLiteral("лежит файл с тем же именем")),
             qPrintable(f.messages[0]));
    f.messages.clear();
    std::filesystem::remove("abonent-backups");

    std::filesystem::create_directory("abonent-backups");
    writeFile("abonent-backups/abonent-2026-12-16-084512", fileOf(numberedRecords(3)));
    writeFile("abonent-backups/abonent-2026-12-20-170001", fileOf(numberedRecords(21)));
    QStringList listed;
    QString now;
    bool stillOpen = false;
    {
        ModalAnswer a(f.w->Form1->restoreDialog(), [&] {
            RestoreDialog* d = f.w->Form1->restoreDialog();
            for (int i = 0; i < d->list()->count(); ++i)
                listed << d->list()->item(i)->text();
            now = child<QLabel>(d, "RestoreNow")->text();
            // A click only picks a copy; Enter restores it.
            QListWidget* list = d->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
            stillOpen = d->isVisible();
            QTest::keyClick(list, Qt::Key_Return);
        });
        f.trigger("RestoreAction");
    }
    QVERIFY(stillOpen);
    QCOMPARE(listed, (QStringList{QStringLiteral("20.12.2026 17:00:01, 21 абонент"),
                                  QStringLiteral("16.12.2026 08:45:12, 3 абонента")}));
    QVERIFY2(now.contains(QStringLiteral("сейчас в нём 4 абонента")), qPrintable(now));
    QCOMPARE(readFile("abonent"), fileOf(numberedRecords(3)));
    QCOMPARE(grid()->RowCount(), 4);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Файл данных «abonent» восстановлен из копии от 16.12.2026 "
                                        "08:45:12, 3 абонента. Файл, который он заменил, сохранён "
                                        "среди резервных копий.")});
    // The file it replaced is the newest copy.
    const auto copies = f.store->backups();
    QCOMPARE(copies.size(), std::size_t(3));
    QCOMPARE(readFile(copies[0].path), fileOf(numberedRecords(4)));
}

// The copy replaces the whole file, so the dialog counts what the file holds, not what the list
// shows.
void DailyTest::theRestoreCountsTheRecordsAStoppedLoadLeftUnread() {
    auto records = numberedRecords(50);
    records[2].SummaMtr.assign("12.5");
    writeFile("abonent", fileOf(records));
    std::filesystem::create_directory("abonent-backups");
    writeFile("abonent-backups/abonent-2026-12-16-084512", fileOf(numberedRecords(3)));
    f.showMain();
    QCOMPARE(grid()->RowCount(), 4);
    f.messages.clear();
    QString now;
    {
        ModalAnswer a(f.w->Form1->restoreDialog(), [&] {
            now = child<QLabel>(f.w->Form1->restoreDialog(), "RestoreNow")->text();
            f.w->Form1->restoreDialog()->reject();
        });
        f.trigger("RestoreAction");
    }
    QVERIFY2(now.contains(QStringLiteral("сейчас в нём 50 абонентов")), qPrintable(now));
    QCOMPARE(readFile("abonent"), fileOf(records));
}

QTEST_MAIN_WRAPPER(DailyTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_daily.moc"
