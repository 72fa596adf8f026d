// One program per data folder: the real program, started a second time.
#include "DataFolderFiles.h"
#include "DataFolderLock.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every file of the current folder with its bytes.
std::map<QString, QByteArray> folderContents() {
    // Keyed by name, so two snapshots are equal only if the same files hold the same bytes. Times
    // and subfolders are not compared, and a file that cannot be opened is left out.
    std::map<QString, QByteArray> out;
    // Hidden files are listed too, so a dot file that a start leaves behind also counts as a
    // change.
    for (const QString& name : QDir::current().entryList(QDir::Files | QDir::Hidden)) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            out[name] = f.readAll();
    }
    return out;
}

void putFile(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The program in the current folder, its pictures from the build.
void setUpProgram(QProcess& p, bool startCheck) {
    // setProcessEnvironment replaces the child's whole environment, so the additions are made to a
    // copy of this process's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TELSTATION_DATA_DIR"), QStringLiteral(TELSTATION_RUNFILES));
    // Lets the program run its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (startCheck)
        env.insert(QStringLiteral("TELSTATION_START_CHECK"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral(TELSTATION_BINARY));
    p.setWorkingDirectory(QDir::currentPath());
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartSaysSoAndTouchesNothing();
    void aCrashedCopyLeavesNoStuckLock();
    void anEmptyOrUnreadableLockOfNoProcessIsTakenOver_data();
    void anEmptyOrUnreadableLockOfNoProcessIsTakenOver();
    void aFolderThatCannotBeWrittenIsSaidOnceAndShown();
    void aFolderInPlaceOfTheLockLocksAndANumberOfNoProcessIsNotNamed();
};

void SecondStartTest::aSecondStartSaysSoAndTouchesNothing() {
    TempDir dir;
    putFile(QStringLiteral("abonent"), QByteArray(76 * 3, 'a'));
    putFile(QStringLiteral("NAstroiki"), QByteArray(52, 's'));
    DataFolderLock first;
    QCOMPARE(first.take(), DataFolderLock::Taken::Yes);
    const auto before = folderContents();

    QProcess second;
    setUpProgram(second, /*startCheck=*/true);
    second.start();
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 1);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(
        said.contains(QStringLiteral("Программа уже работает с данными этой папки (процесс %1)")
                          .arg(QCoreApplication::applicationPid())),
        qPrintable(said));
    QVERIFY(folderContents() == before);
}

void SecondStartTest::aCrashedCopyLeavesNoStuckLock() {
    TempDir dir;
    QProcess crashed;
    setUpProgram(crashed, /*startCheck=*/false);
    crashed.start();
    QVERIFY(crashed.waitForStarted());
    // Killing the program before its lock file exists would prove nothing, so the test polls for
    // the file first.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromLatin1(kLockFileName)), 15000);
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
    // Also collects the dead child: until then its process number still exists as a zombie and
    // could pass for a running holder.
    QVERIFY(crashed.waitForFinished());

    QProcess next;
    setUpProgram(next, /*startCheck=*/false);
    next.start();
    QVERIFY(next.waitForStarted());
    // It takes the folder over instead of refusing it.
    auto holder = [] {
        // The first line of the lock file is read as the holder's process number; a file that
        // cannot be opened or holds no number gives 0, which matches no started program.
        QFile lock(QString::fromLatin1(kLockFileName));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };
    // The file may still carry the killed copy's number at first, so it is read repeatedly until
    // the new one appears.
    QTRY_COMPARE_WITH_TIMEOUT(holder(), next.processId(), 15000);
    QCOMPARE(next.state(), QProcess::Running);
    // Stopped and waited for before the temporary folder goes away, since the program works inside
    // it.
    next.kill();
    next.waitForFinished();
}

// A lock file of a copy killed while it made the file (empty), one of another program's making,
// one nobody may read: held by no running process, it keeps nobody out.
void SecondStartTest::anEmptyOrUnreadableLockOfNoProcessIsTakenOver_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("half a number") << QByteArray("12") << true;
    QTest::newRow("garbage") << QByteArray("\xff\xfe\n\n") << true;
    QTest::newRow("of a process long gone") << QByteArray("999999\ntelstation\nhost\n") << true;
    QTest::newRow("unreadable") << QByteArray("1\n") << false;
}

void SecondStartTest::anEmptyOrUnreadableLockOfNoProcessIsTakenOver() {
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    TempDir dir;
    putFile(QStringLiteral("abonent"), QByteArray());
    putFile(QString::fromLatin1(kLockFileName), content);
    if (!readable)
        QFile::setPermissions(QString::fromLatin1(kLockFileName), QFileDevice::WriteOwner);
    QProcess program;
    setUpProgram(program, /*startCheck=*/false);
    program.start();
    QVERIFY(program.waitForStarted());
    // It takes the folder over: the lock file names it, and it runs on.
    auto holder = [] {
        QFile lock(QString::fromLatin1(kLockFileName));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };
    QTRY_COMPARE_WITH_TIMEOUT(holder(), program.processId(), 15000);
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

// A folder where no lock file can be made: the program says so once, shows the list, and runs.
void SecondStartTest::aFolderThatCannotBeWrittenIsSaidOnceAndShown() {
    if (::geteuid() == 0)
        QSKIP("root writes into any folder: the refusal of a read-only folder cannot be played");
    TempDir dir;
    putFile(QStringLiteral("abonent"), QByteArray());
    QFile::setPermissions(QDir::currentPath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcess program;
    setUpProgram(program, /*startCheck=*/true);
    program.start();
    QVERIFY(program.waitForFinished(30000));
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(said.count(QStringLiteral("работает только для чтения")), 1);
    QCOMPARE(program.exitCode(), 0);
    QFile::setPermissions(QDir::currentPath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A folder in place of the lock file: it locks as a file would, so a second copy is kept out,
// and the program says nothing of working read-only, for the data folder can be written. The
// lock of a copy long gone is not named as the holder.
void SecondStartTest::aFolderInPlaceOfTheLockLocksAndANumberOfNoProcessIsNotNamed() {
    TempDir dir;
    putFile(QStringLiteral("abonent"), QByteArray());
    QVERIFY(QDir().mkdir(QString::fromLatin1(kLockFileName)));
    {
        DataFolderLock first, second;
        QCOMPARE(first.take(), DataFolderLock::Taken::Yes);
        QCOMPARE(second.take(), DataFolderLock::Taken::ByAnother);
    }
    QProcess program;
    setUpProgram(program, /*startCheck=*/true);
    program.start();
    QVERIFY(program.waitForFinished(30000));
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(!said.contains(QStringLiteral("только для чтения")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("не будет замечен")), qPrintable(said));
    QCOMPARE(program.exitCode(), 0);
    QDir().rmdir(QString::fromLatin1(kLockFileName));

    // Held, with the number of a process long gone in the file: the refusal names nobody.
    putFile(QString::fromLatin1(kLockFileName), QByteArray("999999\ntelstation\nhost\n"));
    const int fd = ::open(kLockFileName, O_RDONLY);
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    DataFolderLock second;
    QCOMPARE(second.take(), DataFolderLock::Taken::ByAnother);
    QCOMPARE(second.refusal(), QStringLiteral("Программа уже работает с данными этой папки. "
                                              "Перейдите в её окно: второй экземпляр "
                                              "закрывается, ничего не изменив."));
    ::close(fd);
}

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_secondstart.moc"
