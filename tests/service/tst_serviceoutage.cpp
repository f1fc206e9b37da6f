// seatwatchd with a PostgreSQL archive the test starts and stops: samples reach the archive over
// the one kept connection; while the server is down they stay in the day files and the log says
// so; once it is back the missed minutes are caught up from the day files. The service's clock
// runs twenty times as fast, so minutes pass in seconds.
#include "CiSkip.h"
#include "PgCluster.h"
#include "ServiceRig.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

class TestServiceOutage : public QObject {
    Q_OBJECT
private slots:
    void outageThenCatchUp();
};

namespace {

// The minutes host's day file holds, as "MM-dd-yyyy;HH:mm".
QSet<QString> dayMinutes(const QByteArray &day)
{
    QSet<QString> minutes;
    for (const QByteArray &line : day.split('\n')) {
        if (line.count(';') >= 5)
            minutes.insert(QString::fromUtf8(line.left(16)));
    }
    return minutes;
}

// The minutes the archive holds for host, in the day file's spelling; empty when it cannot be read.
QSet<QString> archivedMinutes(const PgCluster &cluster, const QString &host)
{
    QSet<QString> minutes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("outage-check"));
        db.setHostName(cluster.socketFolder());
        db.setPort(cluster.port());
        db.setUserName(PgCluster::superUser);
        db.setPassword(PgCluster::password);
        db.setDatabaseName(QStringLiteral("site"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT to_char(taken_at, 'MM-DD-YYYY;HH24:MI') FROM license_samples WHERE host = ?"));
            q.addBindValue(host);
            if (q.exec()) {
                while (q.next())
                    minutes.insert(q.value(0).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outage-check"));
    return minutes;
}

} // namespace

void TestServiceOutage::outageThenCatchUp()
{
    ServiceRig rig;
    SERVICE_RUN_FASTER(rig, 20);
    PgCluster cluster;
    PGCLUSTER_START(cluster);
    QString error;
    QVERIFY2(cluster.createDatabase(QStringLiteral("site"), &error), qPrintable(error));
    QVERIFY(rig.writeSettings(rig.globals(cluster.uri(QStringLiteral("site")).toUtf8())
                              + "[host alpha]\nmode=simulate\nperiod=5\n[host beta]\nmode=simulate\nperiod=5\n"));
    rig.startService();
    QTRY_VERIFY2_WITH_TIMEOUT(!archivedMinutes(cluster, QStringLiteral("alpha")).isEmpty()
                                 && !archivedMinutes(cluster, QStringLiteral("beta")).isEmpty(),
                             qPrintable(rig.log()), 30000);
    QVERIFY2(!rig.log().contains(QLatin1String(PgCluster::password)), qPrintable(rig.log()));

    cluster.stop();
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("archive not updated")), 30000);
    // Sampling goes on into the day files: two minutes the archive has not seen.
    const QSet<QString> before = archivedMinutes(cluster, QStringLiteral("alpha")); // empty: the server is down
    QVERIFY(before.isEmpty());
    const QSet<QString> atOutage = dayMinutes(rig.dayFile(QStringLiteral("alpha")));
    QTRY_VERIFY_WITH_TIMEOUT(dayMinutes(rig.dayFile(QStringLiteral("alpha"))).subtract(atOutage).size() >= 2, 30000);
    QVERIFY2(!rig.log().contains(QLatin1String(PgCluster::password)), qPrintable(rig.log()));

    QVERIFY2(cluster.startServer(&error), qPrintable(error));
    for (const QString &host : {QStringLiteral("alpha"), QStringLiteral("beta")}) {
        QTRY_VERIFY2_WITH_TIMEOUT(dayMinutes(rig.dayFile(host)).subtract(archivedMinutes(cluster, host)).isEmpty(),
                                  qPrintable(rig.log()), 40000);
    }
    // Said after the commit the test saw: the lines may still be on their way.
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(QLatin1String("archive reachable again")), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(rig.log().contains(QRegularExpression(QStringLiteral("host alpha: archive: caught up \\d+ sample"))),
                              qPrintable(rig.log()), 10000);
    rig.signal(SIGTERM);
    QVERIFY(rig.process().waitForFinished(10000));
    QCOMPARE(rig.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestServiceOutage)
#include "tst_serviceoutage.moc"
