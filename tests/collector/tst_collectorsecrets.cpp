// The real getLicData keeps what is not for everyone: the archive's password reaches no message,
// and the files it creates itself are not readable by others.
#include "CollectorRig.h"

#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace seatwatch;

namespace {

QByteArray logOf(const CollectorRig &rig)
{
    return rig.folder().readFile(QStringLiteral("data/getLicData.log"));
}

} // namespace

class TestCollectorSecrets : public QObject {
    Q_OBJECT
private slots:
    // Neither the log nor standard error (the journal, the window's box) ever holds the password.
    void passwordNeverLogged_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("blank not percent-encoded") << "postgresql://sw:Top Secret@host/db" << 2;
        QTest::newRow("server refuses") << "postgresql://sw:Top%20Secret@127.0.0.1:1/db" << 6;
        QTest::newRow("password parameter") << "postgresql://sw@127.0.0.1:1/db?password=TopSecret" << 2;
    }
    void passwordNeverLogged()
    {
        QFETCH(QString, archive);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\narchive=" + archive.toUtf8() + "\n"));
        QByteArray standardError;
        QTEST(rig.run({}, &standardError), "exitCode");
        const QByteArray log = logOf(rig);
        QVERIFY2(log.contains("postgresql://sw"), log);
        for (const QByteArray &text : {log, standardError})
            QVERIFY2(!text.contains("Secret") && !text.contains("Top%20"), text);
    }

    // A password in a getLicData.conf every user may read is said once a day (without the
    // password); a file kept from others, or one without a password, says nothing.
    void exposedPasswordIsWarnedOnceADay_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("warnings");
        QTest::newRow("readable by all") << QByteArray("postgresql://sw:TopSecret@127.0.0.1:1/db") << 0644 << 1;
        QTest::newRow("root:seatwatch 0640") << QByteArray("postgresql://sw:TopSecret@127.0.0.1:1/db") << 0640 << 0;
        QTest::newRow("no password in it") << QByteArray("postgresql://sw@127.0.0.1:1/db") << 0644 << 0;
    }
    void exposedPasswordIsWarnedOnceADay()
    {
        QFETCH(QByteArray, archive);
        QFETCH(int, mode);
        QFETCH(int, warnings);
        CollectorRig rig;
        QVERIFY(rig.setUp());
        QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\narchive=" + archive + "\n"));
        QCOMPARE(::chmod(QFile::encodeName(rig.folder().file("getLicData.conf")).constData(), mode_t(mode)), 0);
        for (const char *when : {"2026-12-07 09:00:00", "2026-12-07 09:05:00"})
            QCOMPARE(rig.runAt(QString::fromLatin1(when)), 6); // the archive's server is not there
        const QByteArray log = logOf(rig);
        QCOMPARE(int(log.count("holds the archive's password and every user may read it")), warnings);
        QVERIFY(!log.contains("TopSecret"));
        QCOMPARE(rig.runAt(QStringLiteral("2026-12-08 09:00:00")), 6); // a new day says it again
        QCOMPARE(int(logOf(rig).count("holds the archive's password")), 2 * warnings);
    }

    // The files the collector itself creates say more than the samples (paths, hosts, the state
    // of alerts): its user and group may read them, others may not, whatever the umask allows.
    void ownFilesNotWorldReadable()
    {
        const mode_t umaskBefore = ::umask(022); // the usual one, which lets others read
        const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        CollectorRig rig;
        QVERIFY(rig.setUp());
        const QByteArray conf = "alert_at=1\nmetrics_file=seatwatch.prom\narchive=off\n";
        QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
        QVERIFY(rig.writeReportFile("License server on host \"lic01\".\nMaximum active users allowed: 40\n"
                                    "Current active users: 38\nAvailable licenses: 2\n"));
        QCOMPARE(rig.run(), 0);
        QVERIFY(rig.folder().writeFile("getLicData.conf", conf + "timeout=0\n"));
        QCOMPARE(rig.run(), 2); // a failure, so that the log exists
        for (const char *name : {"data/getLicData.log", "data/getLicData.alert", "seatwatch.prom"}) {
            const QFile::Permissions mode = QFile::permissions(rig.folder().file(QString::fromLatin1(name)));
            QVERIFY2(mode & QFile::ReadGroup, name);
            QVERIFY2(!(mode & (QFile::ReadOther | QFile::WriteOther)), name);
        }
    }
};

QTEST_GUILESS_MAIN(TestCollectorSecrets)
#include "tst_collectorsecrets.moc"
