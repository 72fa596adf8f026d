// Every command source of the main window: its caption or hint and the action it runs.
#include "FileDialogs.h"
#include "GuideWindow.h"
#include "PictureImage.h"
#include "StandardDialogs.h"
#include "StringGrid.h"
#include "UnitDolg.h"
#include "UnitEdit.h"
#include "UnitGrafic.h"
#include "UnitPodwerd.h"
#include "UnitZastavka.h"
#include "WindowFixture.h"
#include "WindowLook.h"

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <functional>

enum class Action {
    Submenu,
    NewSubscriber,
    EditSubscriber,
    Delete,
    DeleteAfterReload,
    Debtors,
    LookupPanel,
    LookupSelected,
    Chart,
    Load,
    Export,
    Exit,
    Colour,
    Font,
    Guide,
};
Q_DECLARE_METATYPE(Action)

// Receives the URLs the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl& url) { urls << url; }
};

class CommandsTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    UrlRecorder recorder;

    // Runs the source: an action anywhere in the main window or its menus, or an image.
    void run(const QString& source) {
        if (auto* image = f.w->Form1->findChild<PictureImage*>(source)) {
            QTest::mouseClick(image, Qt::LeftButton);
            return;
        }
        QAction* a = f.w->Form1->findChild<QAction*>(source);
        QVERIFY2(a, qPrintable(source));
        a->trigger();
    }

    QString captionOf(const QString& source) {
        if (auto* menu = f.w->Form1->findChild<QMenu*>(source))
            return shownCaption(menu->title());
        if (auto* a = f.w->Form1->findChild<QAction*>(source))
            return source.startsWith(QLatin1String("ToolButton")) ? a->toolTip()
                                                                  : shownCaption(a->text());
        if (auto* image = f.w->Form1->findChild<PictureImage*>(source))
            return image->accessibleName();
        return QStringLiteral("<no such source>");
    }

private slots:
    void initTestCase() {
        // The desktop has a program for the guide; what it is handed is recorded.
        Guide::setDesktop({[] { return true; }, {}});
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        Guide::setDesktop({});
    }
    void init() {
        f.setUp();
        writeFile("abonent", fileOf(numberedRecords(3)));
        f.showMain();
        f.w->Form1->grid()->selectCell(0, 2);
        recorder.urls.clear();
    }
    void cleanup() { f.tearDown(); }

    void everySourceRunsItsAction_data();
    void everySourceRunsItsAction();
    void theMenuBarHasItsItemsInOrder();
    void everyMenuItemHasALetterOfItsOwn();
    void keysRunTheirCommands();
    void theKeyboardReachesEveryWindow();
    void aboutSaysTheVersionAndTheFolders();
    void underTheCoverNothingTakesFocusOrKeys();
};

void CommandsTest::everySourceRunsItsAction_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Action>("action");
    const struct {
        const char* source;
        const char* caption;
        Action action;
    } rows[] = {
        {"N1", "Файл", Action::Submenu},
        {"N2", "Выгрузить", Action::Export},
        {"N3", "Загрузить", Action::Load},
        {"N4", "Выход", Action::Exit},
        {"N5", "Редактирование", Action::Submenu},
        {"N6", "Добавить абонента", Action::NewSubscriber},
        {"N7", "Редактировать абонента", Action::EditSubscriber},
        {"N8", "Удалить абонента", Action::Delete},
        {"N26", "Настройки", Action::Submenu},
        {"N27", "Цвет окон", Action::Colour},
        {"N28", "Шрифт", Action::Font},
        {"N9", "Справка", Action::Submenu},
        {"N10", "Руководство пользователя", Action::Guide},
        {"N29", "Поиск...", Action::Submenu},
        {"N11", "Найти данные по телефону", Action::LookupPanel},
        {"N12", "Список Абонентов должников", Action::Debtors},
        {"N13", "Файл", Action::Submenu},
        {"N14", "Загрузить", Action::Load},
        {"N15", "Выгрузить", Action::Export},
        {"N16", "Редактирование", Action::Submenu},
        {"N17", "Добавить абонента", Action::NewSubscriber},
        {"N18", "Редактировать абонента", Action::EditSubscriber},
        {"N19", "Удалить Абонента", Action::Delete},
        {"N20", "Абоненты должники", Action::Debtors},
        {"N21", "Справка по абоненту", Action::LookupPanel},
        {"N22", "Добавить", Action::NewSubscriber},
        {"N24", "Редактировать", Action::EditSubscriber},
        {"N23", "Удалить", Action::DeleteAfterReload},
        {"N25", "Справка по абонету", Action::LookupSelected},
        {"ToolButton8", "Открыть", Action::Load},
        {"ToolButton9", "Загрузить", Action::Load},
        {"ToolButton1", "Добавить абонента", Action::NewSubscriber},
        {"ToolButton2", "Редактировать абонента", Action::EditSubscriber},
        {"ToolButton3", "Удалить абонента", Action::Delete},
        {"ToolButton5", "Список Абонентов должников", Action::Debtors},
        {"ToolButton6", "Выдача справки по найденому абоненту", Action::LookupPanel},
        {"ToolButton11", "График", Action::Chart},
        {"ToolButton7", "Руководство пользователя", Action::Guide},
        {"ToolButton10", "Выход с программы", Action::Exit},
        {"Image3", "Выдача справки", Action::LookupPanel},
        {"Image4", "Построить график", Action::Chart},
        {"Image5", "Абоненты должники", Action::Debtors},
    };
    for (const auto& r : rows)
        QTest::newRow(r.source) << QString::fromLatin1(r.source) << QString::fromUtf8(r.caption)
                                << r.action;
}

void CommandsTest::everySourceRunsItsAction() {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    QFETCH(Action, action);
    QCOMPARE(captionOf(source), caption);

    switch (action) {
    case Action::Submenu:
        QVERIFY(f.w->Form1->findChild<QMenu*>(source));
        break;
    case Action::NewSubscriber:
    case Action::EditSubscriber: {
        QString title;
        ModalAnswer answer(f.w->Editi(), [&] {
            title = f.w->Editi()->windowTitle();
            f.w->Editi()->reject();
        });
        run(source);
        QCOMPARE(title, action == Action::NewSubscriber
                            ? QStringLiteral("Новый абонент")
                            : QStringLiteral("Редактирование абонента"));
        break;
    }
    case Action::Delete:
    case Action::DeleteAfterReload: {
        // Only the delete from the grid's menu loads the changed file before it asks.
        writeFile("abonent", fileOf(numberedRecords(5)));
        int rowsWhenAsked = 0;
        ModalAnswer answer(f.w->Podwerd(), [&] {
            rowsWhenAsked = f.w->Form1->grid()->RowCount();
            QTest::mouseClick(child<PictureImage>(f.w->Podwerd(), "Image2"), Qt::LeftButton);
        });
        run(source);
        QCOMPARE(rowsWhenAsked, action == Action::DeleteAfterReload ? 6 : 4);
        QCOMPARE(readFile("abonent").size(), std::size_t(4 * 76));
        QCOMPARE(f.w->Form1->grid()->RowCount(), 5);
        break;
    }
    case Action::Debtors: {
        ModalAnswer answer(f.w->Dolg(), [&] { f.w->Dolg()->close(); });
        run(source);
        break;
    }
    case Action::LookupPanel:
        QVERIFY(!f.control("Panel2")->isVisible());
        run(source);
        QVERIFY(f.control("Panel2")->isVisible());
        QCOMPARE(f.control<QLineEdit>("Edit1")->text(), QStringLiteral("Введите номер"));
        break;
    case Action::LookupSelected:
        run(source);
        QVERIFY(f.control("Panel2")->isVisible());
        QCOMPARE(f.control<QLineEdit>("Edit1")->text(), QStringLiteral("80000000001"));
        QCOMPARE(f.control<QLineEdit>("Edit2")->text(), QStringLiteral("Абонент"));
        break;
    case Action::Chart:
        QVERIFY(!f.w->Grafic()->isVisible());
        run(source);
        QVERIFY(f.w->Grafic()->isVisible());
        break;
    case Action::Load:
        // The open dialog is shown; the file picked is not read and nothing changes.
        writeFile("picked.dat", fileOf(numberedRecords(7)));
        FileDialogs::setNextAnswer(QStringLiteral("picked.dat"));
        run(source);
        QCOMPARE(f.w->Form1->grid()->RowCount(), 4);
        QVERIFY(f.messages.isEmpty());
        break;
    case Action::Export:
        FileDialogs::setNextAnswer(QStringLiteral("out.dat"));
        run(source);
        QCOMPARE(readFile("out.dat"), readFile("abonent"));
        break;
    case Action::Exit: {
        QSignalSpy ended(f.w->Zastavka.get(), &TZastavka::programEnded);
        run(source);
        QCOMPARE(ended.count(), 1);
        QVERIFY(std::filesystem::exists("NAstroiki"));
        break;
    }
    case Action::Colour:
        ColorDialog::setNextAnswer(QColor(1, 2, 3));
        run(source);
        QCOMPARE(f.control("ClientArea")->palette().color(QPalette::Window), QColor(1, 2, 3));
        break;
    case Action::Font: {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(9);
        FontDialog::setNextAnswer(FontDialog::Answer{font, 0});
        run(source);
        QCOMPARE(f.w->Dolg()->font().family(), QStringLiteral("DejaVu Sans"));
        break;
    }
    case Action::Guide:
        std::filesystem::create_directory("help");
        std::filesystem::copy_file(TELSTATION_RUNFILES "/help/h.rtf", "help/h.rtf");
        run(source);
        QCOMPARE(recorder.urls.size(), 1);
        QVERIFY(recorder.urls.first().isLocalFile());
        QVERIFY(recorder.urls.first().toLocalFile().endsWith(QLatin1String("/help/h.rtf")));
        QVERIFY(f.messages.isEmpty());
        break;
    }
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
}

void CommandsTest::theMenuBarHasItsItemsInOrder() {
    QStringList titles;
    for (QAction* a : f.control<QMenuBar>("MainMenu1")->actions())
        titles << shownCaption(a->text());
    QCOMPARE(titles, (QStringList{QStringLiteral("Файл"), QStringLiteral("Редактирование"),
                                  QStringLiteral("Настройки"), QStringLiteral("Справка")}));
    // The items a menu had come first, as they were; the daily work's follow, each group behind
    // a separator ("-").
    const auto itemsOf = [](const QMenu* m) {
        QStringList items;
        for (QAction* a : m->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : shownCaption(a->text()));
        return items;
    };
    QCOMPARE(itemsOf(f.w->Form1->PopupMenu2()),
             (QStringList{QStringLiteral("Добавить"), QStringLiteral("Редактировать"),
                          QStringLiteral("Удалить"), QStringLiteral("Справка по абонету"),
                          QStringLiteral("-"), QStringLiteral("Принять оплату…")}));
    QCOMPARE(itemsOf(f.control<QMenu>("N1")),
             (QStringList{QStringLiteral("Выгрузить"), QStringLiteral("Загрузить"),
                          QStringLiteral("Выход"), QStringLiteral("-"), QStringLiteral("Печать…"),
                          QStringLiteral("Печать должников…"), QStringLiteral("Сохранить в PDF…"),
                          QStringLiteral("Сохранить должников в PDF…"), QStringLiteral("-"),
                          QStringLiteral("Выгрузить в таблицу (CSV)…"),
                          QStringLiteral("Загрузить из таблицы (CSV)…"), QStringLiteral("-"),
                          QStringLiteral("Восстановить из резервной копии…")}));
    QCOMPARE(
        itemsOf(f.control<QMenu>("N5")),
        (QStringList{QStringLiteral("Добавить абонента"), QStringLiteral("Редактировать абонента"),
                     QStringLiteral("Удалить абонента"), QStringLiteral("-"),
                     QStringLiteral("Принять оплату…"), QStringLiteral("-"),
                     QStringLiteral("Найти по имени…"), QStringLiteral("Найти следующего"),
                     QStringLiteral("Найти предыдущего")}));
    // The menus' own titles have no keys.
    for (QAction* a : f.control<QMenuBar>("MainMenu1")->findChildren<QAction*>()) {
        if (a->menu())
            QVERIFY(a->shortcut().isEmpty());
    }
}

QTEST_MAIN_WRAPPER(CommandsTest, QTEST_MAIN_SETUP() setUpApplication();)
void CommandsTest::keysRunTheirCommands() {
    const std::pair<const char*, QKeySequence> menuKeys[] = {
        {"N10", QKeySequence(Qt::Key_F1)},
        {"N6", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"N11", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"N4", QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto& [name, key] : menuKeys)
        QCOMPARE(f.control<QAction>(name)->shortcut(), key);

    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    QTest::keyClick(f.w->Form1.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.control("Panel2")->isVisible());

    // In the grid: Return and F2 edit the selected subscriber, Delete deletes it.
    StringGrid* grid = f.w->Form1->grid();
    grid->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        QString title;
        ModalAnswer answer(f.w->Editi(), [&] {
            title = f.w->Editi()->windowTitle();
            f.w->Editi()->reject();
        });
        QTest::keyClick(grid, key);
        QCOMPARE(title, QStringLiteral("Редактирование абонента"));
    }
    {
        ModalAnswer answer(f.w->Podwerd(), [&] {
            QTest::mouseClick(child<PictureImage>(f.w->Podwerd(), "Image1"), Qt::LeftButton);
        });
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    QCOMPARE(readFile("abonent"), fileOf(numberedRecords(3))); // answered Отмена
    QVERIFY(f.messages.isEmpty());
}

// Without a mouse: the lookup box takes a number at once after Ctrl+F and Enter searches; Enter
// is OK in the subscriber dialog wherever its focus is; Escape closes the chart; Shift+F10 and
// the Menu key open the focused control's context menu; the menus' letters and the Latin
// shortcuts work in either keyboard layout; after the cover the grid has the focus.
void CommandsTest::theKeyboardReachesEveryWindow() {
    f.restart();
    f.w->Form1->Show();
    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    QTest::keyClick(f.control<PictureImage>("Image1"), Qt::Key_Space);
    StringGrid* grid = f.w->Form1->grid();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));

    // The lookup.
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    auto* number = f.control<QLineEdit>("Edit1");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(number));
    QTest::keyClicks(number, QStringLiteral("80000000002"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(number->text(), QStringLiteral("80000000002"));
    QCOMPARE(f.control<QLineEdit>("Edit5")->text(), QStringLiteral("Вкл"));

    // Enter in any box of the subscriber dialog is OK.
    for (const char* box : {"Edit1", "SpinEdit2", "ComboBox1"}) {
        ModalAnswer answer(f.w->Editi(), [&] {
            child<QLineEdit>(f.w->Editi(), "Edit1")->setText(QString::fromLatin1(box));
            auto* target = child<QWidget>(f.w->Editi(), box);
            target->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        f.trigger("N6");
    }
    QCOMPARE(readFile("abonent").size(), std::size_t(6 * 76));
    {
        ModalAnswer answer(f.w->Editi(),
                           [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
        f.trigger("N6");
    }
    QCOMPARE(readFile("abonent").size(), std::size_t(6 * 76));

    // Escape closes the chart.
    f.trigger("ToolButton11");
    QVERIFY(f.w->Grafic()->isVisible());
    QTest::keyClick(f.w->Grafic(), Qt::Key_Escape);
    QVERIFY(!f.w->Grafic()->isVisible());

    // The context menus from the keyboard.
    for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                             std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        grid->setFocus();
        QTest::keyClick(grid, key, mods);
        QVERIFY(f.w->Form1->PopupMenu2()->isVisible());
        f.w->Form1->PopupMenu2()->close();
        f.control("CheckBox1")->setFocus();
        QTest::keyClick(f.control("CheckBox1"), key, mods);
        QVERIFY(f.w->Form1->PopupMenu1()->isVisible());
        f.w->Form1->PopupMenu1()->close();
    }

    // A menu's letter with Alt in the Latin layout: the key of «Ф» is A.
    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::AltModifier);
    auto* file = f.w->Form1->findChild<QMenu*>(QStringLiteral("N1"));
    QTRY_VERIFY(file->isVisible());
    // Inside the open menu, the letter alone: «З» of «Загрузить» is on P.
    FileDialogs::setNextAnswer(QString());
    QTest::keyClick(file, Qt::Key_P);
    QTRY_VERIFY(!file->isVisible());
    // A Latin shortcut in the Russian layout: Ctrl with «Т», on the key of N, adds.
    {
        ModalAnswer answer(f.w->Editi(), [&] { f.w->Editi()->reject(); });
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key(QChar(u'Т').unicode()), QStringLiteral("т"),
                            Qt::ControlModifier);
    }
    // With Shift too: Ctrl+Shift with «А», on the key of F, opens the find row.
    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    grid->setFocus();
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key(QChar(u'А').unicode()), QStringLiteral("А"),
                        Qt::ControlModifier | Qt::ShiftModifier);
    auto* findRow = f.w->Form1->findChild<QWidget*>(QStringLiteral("FindBar"));
    QVERIFY(findRow && findRow->isVisible());
    QVERIFY(f.messages.isEmpty());
}

void CommandsTest::aboutSaysTheVersionAndTheFolders() {
    f.trigger("AboutAction");
    const QString folder = QDir::currentPath();
    QCOMPARE(f.messages, QStringList{QStringLiteral("Телефонная станция, версия 1.0\n\nПапка с "
                                                    "данными: %1\nРезервные копии файла "
                                                    "данных: %1/abonent-backups")
                                         .arg(folder)});
}

// Each item of the menu bar and of every menu, the shortcut menus too, has one underlined letter,
// and no two items of one menu share theirs; Alt with the letter opens a menu of the bar.
void CommandsTest::everyMenuItemHasALetterOfItsOwn() {
    std::function<void(const QWidget*)> check = [&](const QWidget* menu) {
        QSet<QChar> letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && at + 1 < text.size() && text.count(QLatin1Char('&')) == 1,
                     qPrintable(text));
            const QChar letter = text.at(at + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters.insert(letter);
            if (a->menu())
                check(a->menu());
        }
    };
    check(f.control<QMenuBar>("MainMenu1"));
    check(f.w->Form1->PopupMenu1());
    check(f.w->Form1->PopupMenu2());

    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    QTest::sendKeyEvent(QTest::Click, f.w->Form1.get(), Qt::Key(QChar(u'Ф').unicode()),
                        QStringLiteral("ф"), Qt::AltModifier);
    auto* file = f.w->Form1->findChild<QMenu*>(QStringLiteral("N1"));
    QTRY_VERIFY(file->isVisible());
    file->close();
}

void CommandsTest::underTheCoverNothingTakesFocusOrKeys() {
    f.restart();
    f.w->Form1->Show(); // covered, as at start
    f.w->Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
    auto* start = f.control<PictureImage>("Image1");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
    for (const char* covered : {"StringGrid1", "CheckBox1", "ControlBar1", "Panel3", "Panel4"})
        QVERIFY2(!f.control(covered)->isVisible(), covered);
    // Tab and the keys go nowhere else.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == start || f.control("Panel1")->isAncestorOf(focus));
    }
    QTest::keyClick(f.w->Form1.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!f.control("Panel2")->isVisible());
    // Space on the cover's button uncovers the window, with every control where it was.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(!f.control("Panel1")->isVisible());
    for (const char* control : {"StringGrid1", "CheckBox1", "ControlBar1", "Panel3", "Panel4"})
        QVERIFY2(f.control(control)->isVisible(), control);
    QVERIFY(!f.control("Panel2")->isVisible()); // the lookup panel stays as it was
}

#include "tst_commands.moc"
