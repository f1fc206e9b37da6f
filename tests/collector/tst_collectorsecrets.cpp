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
