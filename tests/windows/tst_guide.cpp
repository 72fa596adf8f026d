// The user guide from F1: the desktop's program for RTF documents when it has one, otherwise the
// program's own guide window; an error naming the files when neither can be shown. How the
// desktop is asked whether it has such a program. And that the guide names every command of the
// menus and tool bars, with its keys.
#include "Fonts.h"
#include "GuideWindow.h"
#include "ToolBar.h"
#include "WindowFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <map>
#include <string>

namespace {

// The guide's files the build wrote, copied into the working folder.
void copyGuide(bool rtf, bool html) {
    namespace fs = std::filesystem;
    fs::create_directory("help");
    const fs::path from = fs::path(TELSTATION_RUNFILES) / "help";
    if (rtf)
        fs::copy_file(from / "h.rtf", "help/h.rtf");
    if (html)
        fs::copy_file(from / "h.html", "help/h.html");
}

// The chapter headings of the guide's source ("# text" lines).
QStringList chaptersOfSource() {
    QFile file(QStringLiteral(TELSTATION_GUIDE_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList chapters;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(QLatin1String("# ")))
            chapters << line.mid(2).trimmed();
    return chapters;
}

// The guide's source as one line: its line breaks and indents are single spaces, as in a
// paragraph the reader sees.
QString guideText() {
    QFile file(QStringLiteral(TELSTATION_GUIDE_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(file.readAll()).replace(blanks, QStringLiteral(" "));
}

// An item's text as the operator reads it: "&" marks the underlined letter, "&&" is an "&".
QString shownText(const QAction* action) {
    QString text = action->text();
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

// The items of a menu and of the menus under it, the submenus themselves too.
void itemsOf(const QMenu* menu, QList<QAction*>& into) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        into << a;
        if (a->menu())
            itemsOf(a->menu(), into);
    }
}

// The headings the guide window's document shows, in order.
QStringList headingsShown(QTextBrowser* browser) {
    QStringList headings;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 2)
            headings << b.text().trimmed();
    return headings;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class GuideTest : public QObject {
    Q_OBJECT
    WindowFixture f;
    bool rtfProgram = false; // what the desktop answers
    bool handedOver = true;  // whether handing the RTF to its program works
    QList<QUrl> opened;      // what was handed to it

    GuideWindow* guideWindow() { return f.w->Form1->findChild<GuideWindow*>(); }

    void pressF1() {
        f.w->Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w->Form1.get()));
        QTest::keyClick(f.w->Form1.get(), Qt::Key_F1);
    }

private slots:
    void init() {
        f.setUp();
        writeFile("abonent", fileOf(numberedRecords(2)));
        f.showMain();
        rtfProgram = false;
        handedOver = true;
        opened.clear();
        Guide::setDesktop({[this] { return rtfProgram; },
                           [this](const QUrl& url) {
                               opened << url;
                               return handedOver;
                           }});
    }
    void cleanup() {
        Guide::setDesktop({});
        f.tearDown();
    }

    void withoutAnRtfProgramF1ShowsTheGuideInItsWindow();
    void theRtfGoesToItsProgramWhenThereIsOne_data();
    void theRtfGoesToItsProgramWhenThereIsOne();
    void missingFilesAreReported_data();
    void missingFilesAreReported();
    void theDesktopIsAskedThroughXdgMime_data();
    void theDesktopIsAskedThroughXdgMime();
    void theGuideNamesEveryCommandAndItsKeys();
};

void GuideTest::withoutAnRtfProgramF1ShowsTheGuideInItsWindow() {
    copyGuide(true, true);
    pressF1();
    GuideWindow* window = guideWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Руководство пользователя"));
    QVERIFY(!window->accessibleName().isEmpty());
    QVERIFY(!window->browser()->accessibleName().isEmpty());
    QCOMPARE(window->font().family(), Fonts::design().family());
    QVERIFY(window->width() >= 500 && window->height() >= 500);
    // Every chapter of the source, in its Cyrillic letters, in order.
    const QStringList chapters = chaptersOfSource();
    QVERIFY(chapters.size() > 5);
    QCOMPARE(headingsShown(window->browser()), chapters);
    QVERIFY(opened.isEmpty());

    // The next F1 brings the same window to the front, also after Escape closed it.
    pressF1();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(f.w->Form1->findChildren<GuideWindow*>().size(), 1);
    QTest::keyClick(window->browser(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    pressF1();
    QCOMPARE(guideWindow(), window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
}

void GuideTest::theRtfGoesToItsProgramWhenThereIsOne_data() {
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("takesIt");
    QTest::addColumn<bool>("handed");
    QTest::addColumn<bool>("window");
    QTest::newRow("a program takes it") << true << true << true << false;
    QTest::newRow("handing it over fails") << true << false << true << true;
    QTest::newRow("no program") << false << true << false << true;
}

void GuideTest::theRtfGoesToItsProgramWhenThereIsOne() {
    QFETCH(bool, program);
    QFETCH(bool, takesIt);
    QFETCH(bool, handed);
    QFETCH(bool, window);
    copyGuide(true, true);
    rtfProgram = program;
    handedOver = takesIt;
    pressF1();
    if (handed) {
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir::current().filePath("help/h.rtf"))});
    } else {
        QVERIFY(opened.isEmpty());
    }
    QCOMPARE(guideWindow() && guideWindow()->isVisible(), window);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
}

void GuideTest::missingFilesAreReported_data() {
    QTest::addColumn<bool>("rtf");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("window");
    QTest::newRow("neither file") << false << false << true
                                  << QStringLiteral(
                                         "Файлы руководства help/h.rtf и help/h.html не найдены")
                                  << false;
    QTest::newRow("the RTF without a program, no HTML")
        << true << false << false << QStringLiteral("Файл руководства help/h.html не найден")
        << false;
    QTest::newRow("only the HTML, a program for a missing RTF")
        << false << true << true << QString() << true;
}

void GuideTest::missingFilesAreReported() {
    QFETCH(bool, rtf);
    QFETCH(bool, html);
    QFETCH(bool, program);
    QFETCH(QString, message);
    QFETCH(bool, window);
    copyGuide(rtf, html);
    rtfProgram = program;
    pressF1();
    QCOMPARE(f.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(guideWindow() && guideWindow()->isVisible(), window);
    QVERIFY(opened.isEmpty());
}

void GuideTest::theDesktopIsAskedThroughXdgMime_data() {
    using Answers = std::map<QString, QString>; // type -> the script's answer
    using Entries = std::map<QString, QString>; // file under applications/ -> its MimeType line
    QTest::addColumn<bool>("installed");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("expected");
    const Entries writer = {{"writer.desktop", "application/vnd.oasis.opendocument.text;"
                                               "application/rtf;"}};
    QTest::newRow("no xdg-mime") << false << Answers{} << writer << false;
    QTest::newRow("a word processor for application/rtf")
        << true << Answers{{"application/rtf", "echo writer.desktop"}} << writer << true;
    QTest::newRow("one for text/rtf only")
        << true << Answers{{"text/rtf", "echo rtf-reader.desktop"}}
        << Entries{{"rtf/reader.desktop", "text/plain;text/rtf;"}} << true;
    QTest::newRow("a text editor") << true << Answers{{"application/rtf", "echo editor.desktop"}}
                                   << Entries{{"editor.desktop", "text/plain;"}} << false;
    QTest::newRow("an entry that is not installed")
        << true << Answers{{"application/rtf", "echo gone.desktop"}} << writer << false;
    QTest::newRow("no default") << true
                                << Answers{{"application/rtf", "exit 0"}, {"text/rtf", "exit 4"}}
                                << writer << false;
    QTest::newRow("no answer in time")
        << true << Answers{{"application/rtf", "exec /bin/sleep 10"}} << writer << false;
}

void GuideTest::theDesktopIsAskedThroughXdgMime() {
    using Answers = std::map<QString, QString>;
    using Entries = std::map<QString, QString>;
    QFETCH(bool, installed);
    QFETCH(Answers, answers);
    QFETCH(Entries, entries);
    QFETCH(bool, expected);
    // A stand-in for xdg-mime, alone on the PATH, and desktop entries in a data folder of their
    // own.
    const QDir here = QDir::current();
    here.mkpath("bin");
    if (installed) {
        QString script = QStringLiteral("#!/bin/sh\n"
                                        "[ \"$1 $2\" = \"query default\" ] || exit 2\n"
                                        "case \"$3\" in\n");
        for (const auto& [type, answer] : answers)
            script += type + QStringLiteral(") ") + answer + QStringLiteral(" ;;\n");
        script += QStringLiteral("esac\n");
        QFile file(here.filePath("bin/xdg-mime"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const auto& [name, types] : entries) {
        const QString path = here.filePath("data/applications/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Reader\nExec=reader %f\nMimeType=" +
                   types.toUtf8() + "\n");
    }
    const ScopedEnv path("PATH", here.filePath("bin").toLocal8Bit());
    const ScopedEnv home("XDG_DATA_HOME", here.filePath("data").toLocal8Bit());
    const ScopedEnv dirs("XDG_DATA_DIRS", here.filePath("none").toLocal8Bit());
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Guide::desktopHasRtfProgram(), expected);
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
}

// Every item of the main menu and of the two context menus, and every tool button, is named in
// the guide in «» as the program writes it, and the keys of each shortcut are in the guide's
// list of keys: a command added or renamed without its place in the guide turns this red.
void GuideTest::theGuideNamesEveryCommandAndItsKeys() {
    const QString guide = guideText();
    const QString keysHeading = QStringLiteral(" ## Клавиши ");
    const qsizetype keysStart = guide.indexOf(keysHeading);
    QVERIFY(keysStart >= 0);
    const qsizetype keysEnd = guide.indexOf(QStringLiteral(" ## "), keysStart + keysHeading.size());
    const QString keys = guide.mid(keysStart, keysEnd - keysStart);

    TForm1* form = f.w->Form1.get();
    struct Source {
        const char* name;
        QList<QAction*> items;
    } sources[] = {{"the main menu", {}},
                   {"the window's menu", {}},
                   {"the grid's menu", {}},
                   {"the tool bars", {}}};
    for (QAction* a : form->menuBar()->actions())
        if (a->menu()) {
            sources[0].items << a;
            itemsOf(a->menu(), sources[0].items);
        }
    itemsOf(form->PopupMenu1(), sources[1].items);
    itemsOf(form->PopupMenu2(), sources[2].items);
    for (const ToolBar* bar : form->findChildren<ToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                sources[3].items << a;

    QStringList unnamed, keysMissing;
    for (const Source& source : sources) {
        QVERIFY2(!source.items.isEmpty(), source.name);
        for (const QAction* a : source.items) {
            const QString text = shownText(a);
            if (!guide.contains(QStringLiteral("«") + text + QStringLiteral("»")))
                unnamed << QStringLiteral("%1: «%2»").arg(QLatin1String(source.name), text);
            for (const QKeySequence& shortcut : a->shortcuts()) {
                // The whole key: "F3" is not found in "Shift+F3", nor "F1" in "F10".
                const QString key = shortcut.toString(QKeySequence::PortableText);
                const QRegularExpression whole(QStringLiteral("(?<![+\\w])") +
                                               QRegularExpression::escape(key) +
                                               QStringLiteral("(?![+\\w])"));
                if (!keys.contains(whole))
                    keysMissing << QStringLiteral("%1 («%2»)").arg(key, text);
            }
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QVERIFY2(keysMissing.isEmpty(), qPrintable(keysMissing.join(QStringLiteral(", "))));
}

QTEST_MAIN_WRAPPER(GuideTest, QTEST_MAIN_SETUP() setUpApplication();)
#include "tst_guide.moc"
