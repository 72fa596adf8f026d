// One program per data folder: the real program, started a second time.
#include "DataFolderFiles.h"
#include "DataFolderLock.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <map>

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
};

void SecondStartTest::aSecondStartSaysSoAndTouchesNothing() {
    TempDir dir;
    // Three records of 76 bytes, the size of TAbonent, give a data file of 228 bytes.
    putFile(QStringLiteral("abonent"), QByteArray(76 * 3, 'a'));
    putFile(QStringLiteral("NAstroiki"), QByteArray(52, 's'));
    DataFolderLock first;
    // The test process itself holds the lock, which is why the message below must carry this
    // process's number.
    QVERIFY(first.take());
    // Taken after the lock, so whatever take() put in the folder is covered as well: a second
    // start that rewrote it would be noticed.
    const auto before = folderContents();

    QProcess second;
    setUpProgram(second, /*startCheck=*/true);
    second.start();
    // A second copy that kept running instead of refusing would fail here after 30 seconds.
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

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_secondstart.moc"
