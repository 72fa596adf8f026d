// The font dialog as the operator meets it: it opens on the font in use and Escape cancels it.
#include "Fonts.h"
#include "StandardDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtTest>

#include <functional>

class FontDialogTest : public QObject {
    Q_OBJECT

    // Opens the real dialog and runs `answer` once it is up; returns what Execute returned.
    bool execute(FontDialog& dialog, const std::function<void(QDialog*)>& answer) {
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || answered)
                return;
            answered = true;
            answer(modal);
            if (modal->isVisible()) // an answer that left it open must not hang the test
                modal->reject();
        });
        poll.start();
        const bool ok = dialog.Execute(nullptr);
        if (!answered)
            QTest::qFail("the font dialog never came up", __FILE__, __LINE__);
        return ok;
    }

private slots:
    void itOpensOnTheRealStyleOfTheFontInUse_data();
    void itOpensOnTheRealStyleOfTheFontInUse();
    void escapeCancelsTheWholeDialog();
    void stylesAreNamedInRussian();
};

void FontDialogTest::itOpensOnTheRealStyleOfTheFontInUse_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << false << false;
    QTest::newRow("bold") << true << false;
    QTest::newRow("italic") << false << true;
}

void FontDialogTest::itOpensOnTheRealStyleOfTheFontInUse() {
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    FontDialog dialog;
    dialog.Font.setBold(bold);
    dialog.Font.setItalic(italic);
    QFont offered;
    QVERIFY(execute(dialog, [&](QDialog* modal) {
        offered = modal->findChild<QFontDialog*>()->currentFont();
        modal->accept();
    }));
    QCOMPARE(offered.bold(), bold);
    QCOMPARE(offered.italic(), italic);
    // OK without a change keeps the style as it was.
    QCOMPARE(dialog.Font.bold(), bold);
    QCOMPARE(dialog.Font.italic(), italic);
    QCOMPARE(QFontInfo(dialog.Font).family(), QFontInfo(Fonts::design()).family());
}

void FontDialogTest::escapeCancelsTheWholeDialog() {
    FontDialog dialog;
    const QFont before = dialog.Font;
    bool closedByEscape = false;
    QVERIFY(!execute(dialog, [&](QDialog* modal) {
        auto* fonts = modal->findChild<QFontDialog*>();
        QWidget* target = fonts->focusWidget() ? fonts->focusWidget() : fonts;
        QTest::keyClick(target, Qt::Key_Escape);
        closedByEscape = !modal->isVisible();
    }));
    QVERIFY(closedByEscape);
    QCOMPARE(dialog.Font, before);
}

// The style list and the box above it speak Russian, to the eye and to a screen reader; a style
// picked by its Russian name is the one the font gets.
void FontDialogTest::stylesAreNamedInRussian() {
    FontDialog dialog;
    QSet<QString> shown;
    QStringList spokenOtherwise;
    QString box;
    QVERIFY(execute(dialog, [&](QDialog* modal) {
        for (QListView* list : modal->findChildren<QListView*>()) {
            auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
            const QModelIndexList rows =
                list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                     QStringLiteral("Bold"), 1, Qt::MatchExactly);
            if (!delegate || rows.isEmpty())
                continue;
            QAccessibleTableInterface* items =
                QAccessible::queryAccessibleInterface(list)->tableInterface();
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString text =
                    delegate->displayText(list->model()->index(row, 0).data(), QLocale());
                shown << text;
                const QString spoken = items->cellAt(row, 0)->text(QAccessible::Name);
                if (spoken != text)
                    spokenOtherwise << spoken + " / " + text;
            }
            list->setCurrentIndex(rows.first());
        }
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->isReadOnly() && edit->text() == QStringLiteral("Полужирный"))
                box = edit->text();
        modal->accept();
    }));
    QVERIFY2(shown.contains(QStringLiteral("Обычный")), qPrintable(shown.values().join('|')));
    QVERIFY2(spokenOtherwise.isEmpty(), qPrintable(spokenOtherwise.join('|')));
    QVERIFY(shown.contains(QStringLiteral("Полужирный")));
    QVERIFY(shown.contains(QStringLiteral("Курсив")));
    QVERIFY(shown.contains(QStringLiteral("Полужирный курсив")));
    QCOMPARE(box, QStringLiteral("Полужирный"));
    QVERIFY(dialog.Font.bold());
    QVERIFY(!dialog.Font.italic());
}

QTEST_MAIN(FontDialogTest)
#include "tst_fontdialog.moc"
