// Two real copies of the program: the second must refuse to start and leave the first alone,
// and a copy that crashed must not block the next start.
#include "TempProgramFolder.h"
#include "util/SingleInstance.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondCopyRefusesAndFirstStays();
    void crashedCopyDoesNotBlock();
    void lockIsPerExecutable();
    void unwritableLockFolderDoesNotBlock();
    void lockLivesInTheUsersOwnFolder();
    void plantedLockDoesNotBlock_data();
    void plantedLockDoesNotBlock();
    void endingSignalsLeaveNoLock_data();
    void endingSignalsLeaveNoLock();

private:
    // A copy of the real program in its own folder, so its lock is its own.
    bool startProgram(QProcess &process, const QString &boxLog);
    bool waitForLock() const;

    // Shared by every test: initTestCase copies the program here once, and each test's lock
    // depends on this path.
    TempProgramFolder m_folder;
    QString m_program;
};

void TestSingleInstance::initTestCase()
{
    // The copy is owner-only (read, write, execute). Any lock left for this path is removed so the
    // first test starts with no lock.
    m_program = m_folder.file(QStringLiteral("seatwatch"));
    QVERIFY(QFile::copy(QStringLiteral(SEATWATCH_BIN), m_program));
    QVERIFY(QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner));
    QFile::remove(seatwatch::SingleInstance(m_program).lockFilePath());
}

bool TestSingleInstance::startProgram(QProcess &process, const QString &boxLog)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the program run without a display. The tests read SEATWATCH_BOX_LOG for box
    // text and take a missing file to mean no box was shown.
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
    // Polls up to 100 times, 50 ms apart (about 5 s), for the lock file to appear.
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
    // The second copy must end on its own with code 0, after logging exactly this one box line.
    QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("Already running...\t2\tseatwatch is already Running...\n"));

    QCOMPARE(first.state(), QProcess::Running); // untouched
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
    QVERIFY(QFile::exists(seatwatch::SingleInstance(m_program).lockFilePath()));

    QVERIFY(startProgram(next, m_folder.file("next.log")));
    // Still running after 1.5 s means the stale lock did not stop it.
    QVERIFY(!next.waitForFinished(1500)); // it starts and keeps running
    QVERIFY(!QFile::exists(m_folder.file("next.log")));
    next.terminate();
    QVERIFY(next.waitForFinished(10000));
}

void TestSingleInstance::lockIsPerExecutable()
{
    // Two objects for the same path contend for one lock; a different executable path gets its
    // own.
    seatwatch::SingleInstance a(m_program), again(m_program), other(m_folder.file("elsewhere/seatwatch"));
    QVERIFY(a.tryAcquire());
    QVERIFY(!again.tryAcquire());
    QVERIFY(other.tryAcquire());
}

void TestSingleInstance::unwritableLockFolderDoesNotBlock()
{
    // The lock folder does not exist, so no lock can be made; both copies still acquire rather
    // than being blocked.
    seatwatch::SingleInstance first(m_program, m_folder.file("no such folder")),
        second(m_program, m_folder.file("no such folder"));
    QVERIFY(first.tryAcquire());
    QVERIFY(second.tryAcquire());
}

void TestSingleInstance::lockLivesInTheUsersOwnFolder()
{
    // The lock must sit in the runtime location, in a folder that neither the group nor others can
    // write to.
    const QFileInfo folder(QFileInfo(seatwatch::SingleInstance(m_program).lockFilePath()).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).absoluteFilePath());
    QVERIFY(folder.isDir());
    QCOMPARE(folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());
}

void TestSingleInstance::plantedLockDoesNotBlock_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("content");
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    // Temp folder, user name and the first 16 hex digits of the SHA-1 of the program's absolute
    // path.
    const QString oldShared = QDir::tempPath() + "/seatwatch-" + user + "-"
        + QCryptographicHash::hash(QFileInfo(m_program).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16)
        + ".lock";
    const QString own = seatwatch::SingleInstance(m_program).lockFilePath();
    // Mode 000: unreadable for the user (root reads it anyway and finds it malformed).
    QTest::newRow("unreadable, in the old shared place") << oldShared << QByteArray("x");
    QTest::newRow("unreadable, in the own folder") << own << QByteArray("x");
    QTest::newRow("malformed") << own << QByteArray("not a pid\nseatwatch\n");
    QTest::newRow("held by no live process") << own << QByteArray("999999999\nseatwatch\n\n");
}

void TestSingleInstance::plantedLockDoesNotBlock()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, content);
    QFile planted(where);
    QVERIFY(planted.open(QIODevice::WriteOnly | QIODevice::Truncate));
    planted.write(content);
    planted.close();
    // Mode 000 on every planted file.
    QVERIFY(planted.setPermissions(QFileDevice::Permissions()));

    QProcess program;
    const QString log = m_folder.file("planted.log");
    QFile::remove(log);
    QVERIFY(startProgram(program, log));
    QVERIFY(waitForLock());
    // It runs and holds its own lock: the file names its process now.
    const QString own = seatwatch::SingleInstance(m_program).lockFilePath();
    // Polls for up to 20 s until the first line of the program's own lock reads as its process id.
    // An unreadable file yields 0, so polling continues.
    QTRY_COMPARE_WITH_TIMEOUT([&] {
        QFile f(own);
        return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : qint64(0);
    }(), program.processId(), 20000);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(!QFile::exists(log)); // no "already Running" box
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    // Removes the planted file so it cannot affect a later row or test.
    QFile::remove(where);
}

void TestSingleInstance::endingSignalsLeaveNoLock_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestSingleInstance::endingSignalsLeaveNoLock()
{
    QFETCH(int, signalNumber);
    QProcess program;
    QVERIFY(startProgram(program, m_folder.file("signal.log")));
    QVERIFY(waitForLock());
    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    // The program catches each of these signals and shuts down normally, removing its lock, so a
    // new SingleInstance can acquire right away.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // its normal shutdown, not the signal
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!QFile::exists(seatwatch::SingleInstance(m_program).lockFilePath()));
    seatwatch::SingleInstance next(m_program);
    QVERIFY(next.tryAcquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
