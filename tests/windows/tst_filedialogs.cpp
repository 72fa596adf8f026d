// The open and save dialogs as the operator meets them: the folder they start in, what they
// remember from one opening and one run to the next, the question before a file is replaced, and
// that they speak Russian with columns wide enough to read. The program's own setup (its Qt
// translation, style and font) is in place; HOME and XDG_CONFIG_HOME are temporary folders.
#include "AppWindows.h"
#include "FileDialogs.h"
#include "TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Opening = QString (*)(QWidget*);

// Answers the modal windows that come up, in turn: each step is given the window that is the
// active modal one once it is another than the last step was given (the file dialog comes back
// after its question). A window that comes up when no step is left, or no window for seconds,
// fails the test and is closed, so that nothing hangs. Buttons are clicked through the event
// loop, so that a question they raise is answered by the next step.
class Answers : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    explicit Answers(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    bool allAnswered() const { return next_ == steps_.size(); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_) {
            // Ten seconds: longer than any step waits for what it looks at.
            if (++idle_ > 1000) {
                timer_.stop();
                if (modal)
                    closeModal(modal, "a modal window was left open");
            }
            return;
        }
        idle_ = 0;
        last_ = modal;
        if (next_ == steps_.size()) {
            closeModal(modal, "an unexpected modal window came up");
            return;
        }
        steps_[next_++](modal);
    }
    static void closeModal(QWidget* modal, const char* why) {
        QTest::qFail(
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(why), modal->windowTitle())),
            __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QWidget> last_;
    int idle_ = 0;
    QTimer timer_;
};

void clickLater(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

QFileDialog* asFileDialog(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        QTest::qFail("the modal window is not a file dialog", __FILE__, __LINE__);
    return dialog;
}

// Types `name` into the dialog's file name box and presses its Open or Save button.
Answers::Step choose(const QString& name) {
    return [name](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return;
        // Cyrillic text is set, not typed: QTest's key clicks cannot type it.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        clickLater(buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave
                                       ? QDialogButtonBox::Save
                                       : QDialogButtonBox::Open));
    };
}

// Notes the folder the dialog shows, optionally goes to `browseTo` first, and cancels.
Answers::Step cancel(QString* shown, const QString& browseTo = {}) {
    return [shown, browseTo](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return;
        if (shown)
            *shown = dialog->directory().absolutePath();
        if (!browseTo.isEmpty())
            dialog->setDirectory(browseTo);
        dialog->reject();
    };
}

QString run(Opening opening, std::vector<Answers::Step> steps) {
    Answers answers(std::move(steps));
    const QString chosen = opening(nullptr);
    if (!answers.allAnswered())
        QTest::qFail("a modal window the test waited for never came up", __FILE__, __LINE__);
    return chosen;
}

// The folder the dialog starts in; it is cancelled.
QString startFolderOf(Opening opening) {
    QString shown;
    run(opening, {cancel(&shown)});
    return shown;
}

void makeFolder(const QString& path) { QVERIFY(QDir().mkpath(path)); }

void putFile(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// Two or more Latin letters in a row: an English word the translation left.
bool hasLatinWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return QString(text).remove(QLatin1Char('&')).contains(word);
}

// The child run: prints the folder the save dialog starts in, as a new run of the program finds
// it, and cancels.
int printStartFolder() {
    std::printf("%s\n", qPrintable(startFolderOf(&FileDialogs::save)));
    return 0;
}

constexpr char kChildArgument[] = "--print-start-folder";

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    std::unique_ptr<TempDir> dir_;

    QString home() const { return QDir::currentPath() + QStringLiteral("/home"); }
    QString configHome() const { return config_.path(); }
    void setDocumentsFolder(const QString& entry) {
        QFile dirs(configHome() + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + entry.toUtf8() + "\"\n");
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theyStartInTheDocumentsFolder_data();
    void theyStartInTheDocumentsFolder();
    void theyStartWhereTheLastFileWasChosen();
    void replacingAFileIsAskedFirst_data();
    void replacingAFileIsAskedFirst();
    void theySpeakRussianInColumnsWideEnoughToRead();
};

void FileDialogsTest::initTestCase() {
    // One config folder for the whole run: Qt keeps its own file dialog settings in the first
    // one it sees.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

void FileDialogsTest::init() {
    dir_ = std::make_unique<TempDir>();
    makeFolder(home());
    qputenv("HOME", home().toUtf8());
    QDir(configHome() + QStringLiteral("/telstation")).removeRecursively();
    QFile::remove(configHome() + QStringLiteral("/user-dirs.dirs"));
}

void FileDialogsTest::cleanup() { dir_.reset(); }

void FileDialogsTest::theyStartInTheDocumentsFolder_data() {
    QTest::addColumn<QString>("documentsEntry"); // in user-dirs.dirs; empty: no file
    QTest::addColumn<QString>("made");           // under the home folder
    QTest::addColumn<QString>("expected");       // under the home folder
    QTest::newRow("the desktop's documents folder") << "$HOME/Документы"
                                                    << "Документы"
                                                    << "Документы";
    QTest::newRow("Documents without the desktop's list") << ""
                                                          << "Documents"
                                                          << "Documents";
    QTest::newRow("the home folder when the documents folder is not there") << "$HOME/Документы"
                                                                            << ""
                                                                            << "";
}

void FileDialogsTest::theyStartInTheDocumentsFolder() {
    QFETCH(QString, documentsEntry);
    QFETCH(QString, made);
    QFETCH(QString, expected);
    if (!documentsEntry.isEmpty())
        setDocumentsFolder(documentsEntry);
    if (!made.isEmpty())
        makeFolder(home() + QLatin1Char('/') + made);
    const QString folder = QDir(home() + QLatin1Char('/') + expected).absolutePath();
    // Not the data folder the program works in.
    QCOMPARE(startFolderOf(&FileDialogs::save), folder);
    QCOMPARE(startFolderOf(&FileDialogs::open), folder);
}

void FileDialogsTest::theyStartWhereTheLastFileWasChosen() {
    const QString documents = home() + QStringLiteral("/Documents");
    const QString reports = documents + QStringLiteral("/Отчёты");
    const QString other = home() + QStringLiteral("/Другая");
    makeFolder(reports);
    makeFolder(other);

    const QString copy = reports + QStringLiteral("/копия");
    QCOMPARE(run(&FileDialogs::save, {choose(copy)}), copy);
    // The next opening, of either dialog, starts there; a folder only looked at and cancelled
    // is not remembered.
    QString shown;
    run(&FileDialogs::open, {cancel(&shown, other)});
    QCOMPARE(shown, reports);
    QCOMPARE(startFolderOf(&FileDialogs::save), reports);

    // A new run of the program starts there too: the folder is in the program's own settings
    // file, and the data folder's files are not touched.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildArgument)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), reports);
    QVERIFY(QFileInfo::exists(configHome() + QStringLiteral("/telstation/dialogs.ini")));
    QVERIFY(QDir::current().entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A file chosen in the open dialog moves it on.
    putFile(other + QStringLiteral("/abonent"), 76);
    QCOMPARE(run(&FileDialogs::open, {choose(other + QStringLiteral("/abonent"))}),
             other + QStringLiteral("/abonent"));
    QCOMPARE(startFolderOf(&FileDialogs::save), other);

    // A remembered folder that is gone gives way to the documents folder.
    QVERIFY(QDir(other).removeRecursively());
    QCOMPARE(startFolderOf(&FileDialogs::save), documents);
}

void FileDialogsTest::replacingAFileIsAskedFirst_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer"); // the question's button pressed; empty: no question
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a new file is not asked about") << "новая"
                                                   << "" << true;
    QTest::newRow("an existing file, replaced") << "копия"
                                                << "Да" << true;
    QTest::newRow("an existing file, kept: the dialog stays for another name") << "копия"
                                                                               << "Нет" << false;
}

void FileDialogsTest::replacingAFileIsAskedFirst() {
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(bool, chosen);
    const QString documents = home() + QStringLiteral("/Documents");
    makeFolder(documents);
    putFile(documents + QStringLiteral("/копия"), 10);

    QString question;
    QStringList buttons;
    bool dialogBack = false;
    std::vector<Answers::Step> steps = {choose(name)};
    if (!answer.isEmpty()) {
        steps.push_back([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return QTest::qFail("no question came up", __FILE__, __LINE__);
            question = box->text();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const QString caption = b->text().remove(QLatin1Char('&'));
                buttons << caption;
                if (caption == answer)
                    pressed = b;
            }
            if (!pressed)
                return QTest::qFail("the question has no such button", __FILE__, __LINE__);
            clickLater(pressed);
        });
    }
    if (!chosen) {
        steps.push_back([&](QWidget* modal) {
            dialogBack = qobject_cast<QFileDialog*>(modal) != nullptr;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
        });
    }
    const QString path = documents + QLatin1Char('/') + name;
    QCOMPARE(run(&FileDialogs::save, steps), chosen ? path : QString());
    QCOMPARE(dialogBack, !chosen);
    if (answer.isEmpty())
        return;
    // The question names the file and is Russian; its buttons are «Да» and «Нет».
    QVERIFY2(question.contains(name), qPrintable(question));
    QVERIFY2(!hasLatinWord(QString(question).remove(name)), qPrintable(question));
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Да"), QStringLiteral("Нет")}));
}

void FileDialogsTest::theySpeakRussianInColumnsWideEnoughToRead() {
    const QString documents = home() + QStringLiteral("/Documents");
    makeFolder(documents + QStringLiteral("/Отчёты"));
    const struct {
        const char* name;
        qint64 size;
        const char* shown;
    } files[] = {{"один", 1, "1 байт"},           {"два", 22, "22 байта"},
                 {"пять", 25, "25 байт"},         {"двенадцать", 12, "12 байт"},
                 {"заметки.txt", 2500, "2,4 КБ"}, {"копия", 3 * 1024 * 1024 + 1, "3,0 МБ"}};
    for (const auto& f : files)
        putFile(documents + QLatin1Char('/') + QString::fromUtf8(f.name), f.size);

    QStringList english;
    QStringList problems;
    auto look = [&](QWidget* modal) {
        QFileDialog* dialog = asFileDialog(modal);
        if (!dialog)
            return;
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QAbstractItemModel* model = list->model();
        const QModelIndex folder = list->rootIndex();
        // The folder is read in the background; the sizes come last.
        auto sizeOf = [&](const QString& name) {
            for (int row = 0; row < model->rowCount(folder); ++row)
                if (model->index(row, 0, folder).data().toString() == name)
                    return model->index(row, 1, folder).data().toString();
            return QString();
        };
        if (!QTest::qWaitFor(
                [&] { return sizeOf(QStringLiteral("копия")) == QStringLiteral("3,0 МБ"); }, 5000))
            problems << QStringLiteral("the folder was not read: ") +
                            sizeOf(QStringLiteral("копия"));

        // Every text but the names of files and folders.
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text() << button->toolTip();
        for (const QComboBox* box :
             dialog->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        const auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        texts << places->model()->index(0, 0).data().toString(); // the computer's own
        QHeaderView* header = list->header();
        for (int column = 0; column < 4; ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();

        const QFontMetrics metrics = list->fontMetrics();
        const int margins =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        static const QRegularExpression russianDate(
            QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QString name = model->index(row, 0, folder).data().toString();
            for (int column = 1; column < 4; ++column) {
                const QModelIndex cell = model->index(row, column, folder);
                const QString text = cell.data().toString();
                texts << text;
                if (metrics.horizontalAdvance(text) + margins > list->visualRect(cell).width())
                    problems << QStringLiteral("%1, column %2: «%3» is cut")
                                    .arg(name)
                                    .arg(column)
                                    .arg(text);
            }
            const QString date = model->index(row, 3, folder).data().toString();
            if (!russianDate.match(date).hasMatch())
                problems << name + QStringLiteral(": the date ") + date;
            const QString type = model->index(row, 2, folder).data().toString();
            if (name == QStringLiteral("Отчёты") && type != QStringLiteral("Папка"))
                problems << QStringLiteral("the folder's type ") + type;
            for (const auto& f : files)
                if (name == QString::fromUtf8(f.name) &&
                    model->index(row, 1, folder).data().toString() != QString::fromUtf8(f.shown))
                    problems << name + QStringLiteral(": the size ") +
                                    model->index(row, 1, folder).data().toString();
        }
        for (int column = 1; column < 4; ++column)
            if (header->sectionSize(column) < header->sectionSizeHint(column))
                problems << QStringLiteral("the heading of column %1 is cut").arg(column);
        // Every column in sight at once, beside the folders' list.
        if (header->length() > list->viewport()->width())
            problems << QStringLiteral("the columns need %1 px of %2")
                            .arg(header->length())
                            .arg(list->viewport()->width());
        for (const QString& text : texts)
            if (hasLatinWord(text))
                english << text;
        dialog->reject();
    };
    run(&FileDialogs::save, {look});
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    setUpApplication();
    if (QCoreApplication::arguments().contains(QString::fromLatin1(kChildArgument)))
        return printStartFolder();
    FileDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialogs.moc"
