// What a screen reader finds: roles, names and values through Qt's accessibility interfaces.
#include "AppWindows.h"
#include "SpinEdit.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

QAccessibleInterface* a11y(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Every interface below `root` that shows on the screen.
void walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->state().invisible)
            continue;
        out << child;
        walk(child, out);
    }
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    WindowFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void rolesAreThoseOfTheirKind_data();
    void rolesAreThoseOfTheirKind();
    void everyShownControlHasAName();
    void theAmountBoxesReportTheirValue();
    void menuItemsAreReadWithoutTheLetterMark();
    void theActivityBoxKeepsItsName();
};

void AccessibilityTest::rolesAreThoseOfTheirKind_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    for (const char* panel : {"ClientArea", "Panel1", "Panel2", "Panel3", "Panel4", "Panel5"})
        QTest::newRow(panel) << panel << int(QAccessible::Pane);
    for (const char* bar : {"ControlBar1", "ToolBar1", "ToolBar2", "ToolBar3"})
        QTest::newRow(bar) << bar << int(QAccessible::ToolBar);
}

void AccessibilityTest::rolesAreThoseOfTheirKind() {
    QFETCH(QString, control);
    QFETCH(int, role);
    f.showMain();
    QCOMPARE(int(a11y(f.control(qPrintable(control)))->role()), role);
    QCOMPARE(a11y(f.w->Form1.get())->role(), QAccessible::Window);
    for (QWidget* dialog :
         {static_cast<QWidget*>(f.w->Editi()), static_cast<QWidget*>(f.w->Dolg())})
        QCOMPARE(a11y(dialog)->role(), QAccessible::Dialog);
}

void AccessibilityTest::everyShownControlHasAName() {
    writeFile("abonent", fileOf(numberedRecords(2)));
    f.showMain();
    f.trigger("N11"); // the lookup panel too
    QList<QAccessibleInterface*> all;
    walk(a11y(f.w->Form1.get()), all);
    QVERIFY(all.size() > 20);
    const QList<QAccessible::Role> named = {QAccessible::PushButton, QAccessible::EditableText,
                                            QAccessible::CheckBox,   QAccessible::Pane,
                                            QAccessible::ToolBar,    QAccessible::Table};
    for (QAccessibleInterface* i : all) {
        // Widgets only: the parts of a table (headers, cells) are the table's own business.
        if (i->object() && i->object()->isWidgetType() && named.contains(i->role()))
            QVERIFY2(!i->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("%1 %2 %3")
                                    .arg(i->object() ? i->object()->objectName() : QString())
                                    .arg(i->object() ? i->object()->metaObject()->className() : "")
                                    .arg(int(i->role()))));
    }
}

void AccessibilityTest::theAmountBoxesReportTheirValue() {
    auto* paid = child<SpinEdit>(f.w->Editi(), "SpinEdit2");
    paid->setText(QStringLiteral("250"));
    QAccessibleValueInterface* value = a11y(paid)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 250);
    paid->setText(QStringLiteral("-40"));
    QCOMPARE(value->currentValue().toInt(), -40);
}

void AccessibilityTest::menuItemsAreReadWithoutTheLetterMark() {
    f.showMain();
    f.uncover(); // the menus show once the cover is lifted
    auto names = [](QAccessibleInterface* menu) {
        QStringList out;
        for (int i = 0; i < menu->childCount(); ++i)
            out << menu->child(i)->text(QAccessible::Name);
        return out;
    };
    QCOMPARE(names(a11y(f.control("MainMenu1"))),
             (QStringList{QStringLiteral("Файл"), QStringLiteral("Редактирование"),
                          QStringLiteral("Настройки"), QStringLiteral("Справка")}));
    const QStringList file = names(a11y(f.w->Form1->findChild<QMenu*>(QStringLiteral("N1"))));
    QCOMPARE(file.mid(0, 3), (QStringList{QStringLiteral("Выгрузить"), QStringLiteral("Загрузить"),
                                          QStringLiteral("Выход")}));
    QVERIFY(file.contains(QStringLiteral("Восстановить из резервной копии…")));
    for (const QString& name : file)
        QVERIFY2(!name.contains(QLatin1Char('&')), qPrintable(name));
}

// The activity box is read by its label whatever it shows, and says what it shows as its value.
void AccessibilityTest::theActivityBoxKeepsItsName() {
    auto* box = child<QComboBox>(f.w->Editi(), "ComboBox1");
    for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        QAccessibleInterface* iface = a11y(box);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Активность абонента"));
        QCOMPARE(iface->text(QAccessible::Value), box->itemText(i));
        QCOMPARE(iface->role(), QAccessible::ComboBox);
    }
}

QTEST_MAIN_WRAPPER(AccessibilityTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_accessibility.moc"
