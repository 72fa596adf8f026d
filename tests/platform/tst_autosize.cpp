// Labels that take the size of their text: when they first show, after a font change while they
// were hidden, and not again when they are only hidden and shown.
#include "AutoSize.h"

#include <QLabel>
#include <QtTest>

#include <memory>

class AutoSizeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> form;
    QLabel* shown = nullptr;   // on the form from the start
    QLabel* covered = nullptr; // hidden until the form's cover lifts

private slots:
    void init() {
        form = std::make_unique<QWidget>();
        form->resize(400, 200);
        shown = new QLabel(QStringLiteral("Ф.И.О. абонента"), form.get());
        shown->setGeometry(10, 10, 20, 5);
        covered = new QLabel(QStringLiteral("Сумма внесенная абонентом"), form.get());
        covered->setGeometry(10, 50, 20, 5);
        covered->hide();
        autoSizeLabels(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void aLabelFitsItsTextWhenItFirstShows();
    void aFontChangeWhileHiddenRefitsAtTheNextShow();
};

void AutoSizeTest::aLabelFitsItsTextWhenItFirstShows() {
    QCOMPARE(shown->geometry(), QRect(QPoint(10, 10), shown->sizeHint()));
    QCOMPARE(covered->size(), QSize(20, 5)); // hidden: as designed
    covered->show();
    QCOMPARE(covered->geometry(), QRect(QPoint(10, 50), covered->sizeHint()));
    QVERIFY(covered->width() > 20);
    // A size the program gives a label afterwards stays when it is hidden and shown again.
    covered->resize(covered->width(), 22);
    covered->hide();
    covered->show();
    QCOMPARE(covered->height(), 22);
    // So does a text set and sized by the program.
    shown->setText(QStringLiteral("Чтобы переместить выбраное значение сделайте двойной щелчок"));
    shown->adjustSize();
    const QSize adjusted = shown->size();
    shown->hide();
    shown->show();
    QCOMPARE(shown->size(), adjusted);
}

void AutoSizeTest::aFontChangeWhileHiddenRefitsAtTheNextShow() {
    covered->show();
    const QSize before = covered->size();
    covered->hide();
    QFont large = form->font();
    large.setPixelSize(30);
    covered->setFont(large);
    QCOMPARE(covered->size(), before);
    covered->show();
    QCOMPARE(covered->size(), covered->sizeHint());
    QVERIFY(covered->height() >= 30);
    // A label that wraps its words keeps the size it was given.
    auto* wrapped = new QLabel(QStringLiteral("Показаны 3 из 5 записей"), form.get());
    wrapped->setWordWrap(true);
    wrapped->setGeometry(10, 100, 60, 40);
    autoSizeLabels(form.get());
    wrapped->show();
    QCOMPARE(wrapped->size(), QSize(60, 40));
}

QTEST_MAIN(AutoSizeTest)
#include "tst_autosize.moc"
