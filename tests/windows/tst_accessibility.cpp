// What a screen reader finds: roles, names, values, texts and the labels of boxes through Qt's
// accessibility interfaces. What Orca makes of them is checked with Orca itself.
#include "Accessibility.h"
#include "AppWindows.h"
#include "LookupPanel.h"
#include "MaskEdit.h"
#include "Pie3D.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <functional>

namespace {

// Qt keeps ownership of the interface, so callers must not delete it.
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
    void textBoxesAreReadWhole_data();
    void textBoxesAreReadWhole();
    void aBoxsCharactersAreWhereTheyAreDrawn();
    void labelsAreTiedToTheirBoxes_data();
    void labelsAreTiedToTheirBoxes();
    void theDialogsLettersReachTheirBoxes_data();
    void theDialogsLettersReachTheirBoxes();
    void gridsCountTheirRowsWithoutTheHeadings_data();
    void gridsCountTheirRowsWithoutTheHeadings();
    void theChartIsDescribedByItsCounts_data();
    void theChartIsDescribedByItsCounts();
    void theLookupSaysWhatItFound_data();
    void theLookupSaysWhatItFound();
};

void AccessibilityTest::rolesAreThoseOfTheirKind_data() {
    QTest::addColumn<QString>("control");
    // Roles travel as int, which needs no metatype registration; the test casts the actual role in
    // the same way.
    QTest::addColumn<int>("role");
    // The string is both the row's name and the object name by which the control is looked up.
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
    // The casts give the list a single element type, as the two windows are of different classes.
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
    // Null when a control offers no value, so it is verified before use. The same interface is
    // read again after the second setText, which shows that it reports the current value, negative
    // ones included, and not a copy from the first query.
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
    // Going through each entry matters: a name taken from the current text would change with the
    // index, while here only the value may.
    for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        QAccessibleInterface* iface = a11y(box);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Активность абонента"));
        QCOMPARE(iface->text(QAccessible::Value), box->itemText(i));
        QCOMPARE(iface->role(), QAccessible::ComboBox);
    }
}

// Every box a reader speaks gives its whole text, as one run of attributes from its first
// character to its last: Orca builds the line it speaks from the runs, and with Qt's runs of no
// length it dropped the last character ("8916123456" for 89161234567).
void AccessibilityTest::textBoxesAreReadWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<bool>("readOnly");
    const QString name = QStringLiteral("Иванов Иван Иванович");
    QTest::newRow("subscriber's name") << "dialog"
                                       << "Edit1" << name << name << false;
    QTest::newRow("empty name") << "dialog"
                                << "Edit1" << QString() << QString() << false;
    QTest::newRow("phone") << "dialog"
                           << "MaskEdit3"
                           << "89161234567"
                           << "89161234567" << false;
    // The mask's blank positions are spaces to a reader, not eleven underscores.
    QTest::newRow("phone, four digits typed") << "dialog"
                                              << "MaskEdit3"
                                              << "8916" << QStringLiteral("8916       ") << false;
    QTest::newRow("amount paid") << "dialog"
                                 << "SpinEdit2"
                                 << "-350"
                                 << "-350" << false;
    QTest::newRow("activity") << "dialog"
                              << "ComboBox1"
                              << "Вкл"
                              << "Вкл" << false;
    QTest::newRow("number looked up") << "lookup"
                                      << "Edit1"
                                      << "89031112233"
                                      << "89031112233" << false;
    QTest::newRow("name found") << "lookup"
                                << "Edit2" << name << name << true;
    QTest::newRow("charge found") << "lookup"
                                  << "MaskEdit3"
                                  << "035"
                                  << "035" << true;
    QTest::newRow("paid found") << "lookup"
                                << "MaskEdit2"
                                << "0350"
                                << "0350" << true;
    QTest::newRow("activity found") << "lookup"
                                    << "Edit5"
                                    << "Вкл"
                                    << "Вкл" << true;
}

void AccessibilityTest::textBoxesAreReadWhole() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QFETCH(bool, readOnly);
    QWidget* control = window == QLatin1String("dialog") ? child<QWidget>(f.w->Editi(), box)
                                                         : static_cast<QWidget*>(f.control(box));
    // The line edit a reader reads: the box itself or the one inside it.
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        edit = control->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setText(text);

    QAccessibleInterface* iface = a11y(edit);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(bool(iface->state().readOnly), readOnly);
    QAccessibleTextInterface* t = iface->textInterface();
    QVERIFY(t);
    const int count = t->characterCount();
    QCOMPARE(count, int(spoken.size()));
    QCOMPARE(t->text(0, count), spoken);
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        t->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, count);
    }
    // The line at the caret, wherever it stands, is the whole text.
    for (const int caret : {0, count}) {
        edit->setCursorPosition(caret);
        int start = -1;
        int end = -1;
        QCOMPARE(t->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), spoken);
    }
}

// A reader that follows the mouse or shows the caret finds each character where it is drawn,
// and the character under a point is the one drawn there.
void AccessibilityTest::aBoxsCharactersAreWhereTheyAreDrawn() {
    f.showMain();
    f.trigger("N11");
    auto* box = f.control<QLineEdit>("Edit1");
    box->setText(QStringLiteral("89031112233"));
    box->setCursorPosition(4);
    QAccessibleTextInterface* t = a11y(box)->textInterface();
    const QRect shown(box->mapToGlobal(QPoint(0, 0)), box->size());
    int left = shown.left() - 1;
    for (int offset = 0; offset < t->characterCount(); ++offset) {
        const QRect r = t->characterRect(offset);
        QVERIFY2(shown.contains(r), qPrintable(QString::number(offset)));
        QVERIFY(r.left() > left);
        left = r.left();
        QCOMPARE(t->offsetAtPoint(r.center()), offset);
    }
    QVERIFY(!t->characterRect(t->characterCount()).isValid());
}

// A reader finds each box by its label: the label is its buddy, which AT-SPI gives as the
// box's "labelled by".
void AccessibilityTest::labelsAreTiedToTheirBoxes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("box");
    const char* dialog[][2] = {{"Label1", "Edit1"},
                               {"Label2", "MaskEdit3"},
                               {"Label3", "SpinEdit2"},
                               {"Label4", "SpinEdit3"},
                               {"Label5", "ComboBox1"}};
    for (const auto& [label, box] : dialog)
        QTest::addRow("dialog %s", label) << "dialog" << label << box;
    const char* lookup[][2] = {
        {"Label1", "Edit2"}, {"Label3", "MaskEdit3"}, {"Label2", "MaskEdit2"}, {"Label4", "Edit5"}};
    for (const auto& [label, box] : lookup)
        QTest::addRow("lookup %s", label) << "lookup" << label << box;
}

void AccessibilityTest::labelsAreTiedToTheirBoxes() {
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, box);
    QWidget* in = window == QLatin1String("dialog") ? static_cast<QWidget*>(f.w->Editi())
                                                    : f.control("Panel2");
    auto* text = child<QLabel>(in, label);
    auto* control = child<QWidget>(in, box);
    QCOMPARE(text->buddy(), control);
    bool labelled = false;
    // Qt's Label relation of a box: the other object is its label.
    for (const auto& [other, relation] : a11y(control)->relations(QAccessible::Label))
        labelled = labelled || other->object() == text;
    QVERIFY(labelled);
    // No label of either window is read as loose text beside its box.
    for (QLabel* l : in->findChildren<QLabel*>())
        QVERIFY2(l->buddy(), qPrintable(l->objectName()));
}

// Alt and a label's underlined letter put the focus in its box, in the Russian layout and with
// the Latin letter on the same key; no two labels share a letter.
void AccessibilityTest::theDialogsLettersReachTheirBoxes_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("latinKey");
    QTest::addColumn<QString>("box");
    QTest::newRow("Ф") << "Ф" << int(Qt::Key_A) << "Edit1";
    QTest::newRow("Т") << "Т" << int(Qt::Key_N) << "MaskEdit3";
    QTest::newRow("С") << "С" << int(Qt::Key_C) << "SpinEdit2";
    QTest::newRow("М") << "М" << int(Qt::Key_V) << "SpinEdit3";
    QTest::newRow("А") << "А" << int(Qt::Key_F) << "ComboBox1";
}

void AccessibilityTest::theDialogsLettersReachTheirBoxes() {
    QFETCH(QString, letter);
    QFETCH(int, latinKey);
    QFETCH(QString, box);
    f.showMain();
    TEditi* dialog = f.w->Editi();
    QStringList letters;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        letters << QKeySequence::mnemonic(label->text()).toString();
    letters.removeDuplicates();
    QCOMPARE(letters.size(), dialog->findChildren<QLabel*>().size());

    bool russian = false;
    bool latin = false;
    ModalAnswer answer(dialog, [&] {
        QWidget* target = child<QWidget>(dialog, box);
        auto press = [&](int key, const QString& text) {
            child<PictureImage>(dialog, "Image1")->setFocus();
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(key), text,
                                Qt::AltModifier);
            return target->hasFocus();
        };
        russian = press(letter.at(0).unicode(), letter.toLower());
        latin = press(latinKey, QString(QChar(latinKey)).toLower());
        dialog->reject();
    });
    f.trigger("N6");
    QVERIFY(russian);
    QVERIFY(latin);
}

// A grid is a table of its data rows, the headings standing above them as column headers:
// Orca said «таблица с 5 строками» for four subscribers when the heading row was a row.
void AccessibilityTest::gridsCountTheirRowsWithoutTheHeadings_data() {
    QTest::addColumn<bool>("debtors");
    QTest::addColumn<int>("subscribers");
    QTest::addColumn<int>("rows");
    QTest::newRow("main, four subscribers") << false << 4 << 4;
    QTest::newRow("main, one") << false << 1 << 1;
    QTest::newRow("main, none") << false << 0 << 0;
    // numberedRecords: paid 100 * N and charged 10 * N, so none is a debtor.
    QTest::newRow("debtors, three of five") << true << 5 << 3;
}

void AccessibilityTest::gridsCountTheirRowsWithoutTheHeadings() {
    QFETCH(bool, debtors);
    QFETCH(int, subscribers);
    QFETCH(int, rows);
    std::vector<TAbonent> records = numberedRecords(subscribers);
    if (debtors) {
        for (int i = 0; i < 3; ++i)
            records[i].SummaMtr.assign("999");
    }
    writeFile("abonent", fileOf(records));
    f.showMain();
    auto check = [&](StringGrid* grid) {
        QAccessibleTableInterface* table = a11y(grid)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(table->columnCount(), 3);
        for (int col = 0; col < 3 && rows > 0; ++col) {
            QAccessibleInterface* cell = table->cellAt(0, col);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), grid->Cells(col, 1));
            const auto headers = cell->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.first()->text(QAccessible::Name), grid->Cells(col, 0));
            QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
        }
    };
    if (!debtors)
        return check(f.w->Form1->grid());
    ModalAnswer answer(f.w->Dolg(), [&] {
        check(child<StringGrid>(f.w->Dolg(), "StringGrid1"));
        f.w->Dolg()->reject();
    });
    f.trigger("N12");
}

// The chart window is described by the counts its pie shows.
void AccessibilityTest::theChartIsDescribedByItsCounts_data() {
    QTest::addColumn<QList<bool>>("on");
    QTest::addColumn<QString>("description");
    QTest::newRow("three on, two off") << QList<bool>{true, false, true, true, false}
                                       << QStringLiteral("Вкл. абоненты: 3, Выкл. абоненты: 2");
    QTest::newRow("none") << QList<bool>{} << QStringLiteral("Вкл. абоненты: 0, Выкл. абоненты: 0");
}

void AccessibilityTest::theChartIsDescribedByItsCounts() {
    QFETCH(QList<bool>, on);
    QFETCH(QString, description);
    std::vector<TAbonent> records;
    for (const bool service : on)
        records.push_back(makeRecord(u"А", "1", "1", "1", service ? u"Вкл" : u"Выкл"));
    writeFile("abonent", fileOf(records));
    f.showMain();
    f.trigger("ToolButton11");
    QCOMPARE(a11y(f.w->Grafic())->text(QAccessible::Description), description);
    QCOMPARE(a11y(child<Pie3D>(f.w->Grafic(), "Chart1"))->text(QAccessible::Description),
             description);
    f.w->Grafic()->close();
}

// Enter in the number box looks it up and leaves the focus there; a reader is told what the
// boxes now show, amounts as stored, or that nobody has the number.
void AccessibilityTest::theLookupSaysWhatItFound_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("said");
    QTest::newRow("found") << "89031112233"
                           << QStringLiteral("Найден абонент: Петров Пётр Петрович. Сумма за "
                                             "(МТР): 500. Внесенная сумма: 0100. Активность: Вкл");
    QTest::newRow("missed") << "80000000000"
                            << QStringLiteral("Абонент с номером 80000000000 не найден");
}

void AccessibilityTest::theLookupSaysWhatItFound() {
    QFETCH(QString, number);
    QFETCH(QString, said);
    writeFile("abonent",
              fileOf({makeRecord(u"Иванов", "89161234567", "120", "0350", u"Выкл"),
                      makeRecord(u"Петров Пётр Петрович", "89031112233", "500", "0100", u"Вкл")}));
    f.showMain();
    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    f.trigger("N11");
    auto* box = f.control<QLineEdit>("Edit1");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QObject* note = f.control("Panel2")->findChild<QObject*>(
        QString::fromLatin1(Accessibility::kAnnouncementName), Qt::FindDirectChildrenOnly);
    QVERIFY(note);
    QCOMPARE(a11y(note)->role(), QAccessible::Notification);
    QCOMPARE(a11y(note)->text(QAccessible::Name), said);
    // The lookup made no window of its own: the debtors' hidden dialog was once announced.
    QVERIFY(!f.w->Form1->findChild<TDolg*>());
}

// The extra setup runs once the application object exists and before the first test.
QTEST_MAIN_WRAPPER(AccessibilityTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_accessibility.moc"
