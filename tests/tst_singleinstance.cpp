// Two real copies of the program: the second must refuse to start and leave the first alone,
// and a copy that crashed must not block the next start.
#include "TempProgramFolder.h"
#include "util/SingleInstance.h"

#include <QProcess>
#include <QTest>

#include <csignal>

// The real program runs as separate processes, and SingleInstance objects are also created in this
// process. All of them use the one program copy that initTestCase makes in m_folder.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondCopyRefusesAndFirstStays();
    void crashedCopyDoesNotBlock();
    void lockIsPerExecutable();
    void unwritableLockFolderDoesNotBlock();

private:
    // A copy of the real program in its own folder, so its lock is its own.
    bool startProgram(QProcess &process, const QString &boxLog);
    // Polls up to 100 times at 50 ms, about five seconds, for the lock file to appear.
    // waitForStarted only shows that the process exists, not that it has taken its lock yet.
    bool waitForLock() const;

    TempProgramFolder m_folder;
    QString m_program;
};

void TestSingleInstance::initTestCase()
{
    m_program = m_folder.file(QStringLiteral("seatwatch"));
    QVERIFY(QFile::copy(QStringLiteral(SEATWATCH_BIN), m_program));
    QVERIFY(QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner));
    // Any lock file already at this program's lock path is removed before the first copy is
    // started.
    QFile::remove(seatwatch::SingleInstance(m_program).lockFilePath());
}

bool TestSingleInstance::startProgram(QProcess &process, const QString &boxLog)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program run without a display. Each copy gets its own box log path; the
    // tests read that file to see which box a copy would have shown, and treat an absent file as
    // no box shown.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SEATWATCH_BOX_LOG"), boxLog);
    process.setProcessEnvironment(env);
    process.setProgram(m_program);
    process.start();
    return process.waitForStarted(5000);
}

bool TestSingleInstance::waitForLock() const
{
    const QString lock = seatwatch::SingleInstance(m_program).lockFilePath();
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i)
        QTest::qWait(50);
    return QFile::exists(lock);
}

void TestSingleInstance::secondCopyRefusesAndFirstStays()
{
    QProcess first, second;
    const QString firstLog = m_folder.file("first.log"), secondLog = m_folder.file("second.log");
    QVERIFY(startProgram(first, firstLog));
    QVERIFY(waitForLock());

    QVERIFY(startProgram(second, secondLog));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QFile log(secondLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The exact line is compared, three tab-separated fields ending in a newline, so any wording
    // change in the program must be repeated here.
    QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("Already running...\t2\tseatwatch is already Running...\n"));

    QCOMPARE(first.state(), QProcess::Running); // untouched
    // No log for the first copy means it showed nothing while the second copy was refused.
    QVERIFY(!QFile::exists(firstLog));
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

void TestSingleInstance::crashedCopyDoesNotBlock()
{
    QProcess crashed, next;
    QVERIFY(startProgram(crashed, m_folder.file("crashed.log")));
    QVERIFY(waitForLock());
    ::kill(pid_t(crashed.processId()), SIGKILL); // leaves its lock file behind
    QVERIFY(crashed.waitForFinished(5000));
    // The stale lock file is confirmed present, so the next start shows that a leftover file alone
    // is not taken as a running copy.
    QVERIFY(QFile::exists(seatwatch::SingleInstance(m_program).lockFilePath()));

    QVERIFY(startProgram(next, m_folder.file("next.log")));
    // The pass condition is that the wait times out after 1.5 s: a refused copy would have exited
    // by then.
    QVERIFY(!next.waitForFinished(1500)); // it starts and keeps running
    QVERIFY(!QFile::exists(m_folder.file("next.log")));
    next.terminate();
    QVERIFY(next.waitForFinished(10000));
}

void TestSingleInstance::lockIsPerExecutable()
{
    // Two objects for the same executable path contend for one lock inside a single process, while
    // a different executable path gets a lock of its own.
    seatwatch::SingleInstance a(m_program), again(m_program), other(m_folder.file("elsewhere/seatwatch"));
    QVERIFY(a.tryAcquire());
    QVERIFY(!again.tryAcquire());
    QVERIFY(other.tryAcquire());
}

void TestSingleInstance::unwritableLockFolderDoesNotBlock()
{
    // The second argument names a lock folder that does not exist. Both acquisitions still
    // succeed, so a lock that cannot be created never stops the program.
    seatwatch::SingleInstance first(m_program, m_folder.file("no such folder")),
        second(m_program, m_folder.file("no such folder"));
    QVERIFY(first.tryAcquire());
    QVERIFY(second.tryAcquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
