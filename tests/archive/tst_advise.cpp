// "getLicData --advise": the real collector on an archive (SQLite and the test's own PostgreSQL
// server) filled by --import from day files written here. The figures are tst_capacityanswer's
// rules on a small archive; what this test owns is the choice of host, the pool's size and its
// stale hosts, the agreement with the monthly report, and the exit codes.
#include "ArchiveBackends.h"
#include "CollectorRig.h"
#include "data/ProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace seatwatch;

class TestAdvise : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }
    void answersFromTheArchive_data() { ArchiveBackends::addRows(); }
    void answersFromTheArchive();
    void refusals_data();
    void refusals();

private:
    // lic01 (25 licences) on Tuesday 2026-12-08 as in the monthly report's test: full at 10:00
    // and 10:40; lic02 (5) once, full, on Monday the 7th at 10:05.
    bool prepare(CollectorRig &rig, const QString &backend, const QByteArray &extraSettings = {});
    static int run(const CollectorRig &rig, const QStringList &arguments, QByteArray &out, QByteArray &err);
    static QJsonObject json(const QByteArray &out);

    ArchiveBackends m_backends;
};

bool TestAdvise::prepare(CollectorRig &rig, const QString &backend, const QByteArray &extraSettings)
{
    ArchiveLocation location;
    QString error;
    if (!rig.setUp() || !m_backends.fresh(backend, location, &error))
        return false;
    const QString archive = backend == QLatin1String("sqlite") ? "sqlite:" + location.sqlitePath
                                                               : m_backends.cluster().uri(location.database);
    const ProgramFolder folder(rig.folder().path());
    const auto dayFile = [&](int day) { return QDir(folder.path()).relativeFilePath(folder.dayFile(QDate(2026, 12, day))); };
    QByteArray out, err;
    const QByteArray settings = "archive=" + archive.toUtf8() + "\n";
    return rig.folder().writeFile("getLicData.conf", settings) && QDir().mkpath(folder.dataFolder())
        && rig.folder().writeFile(dayFile(7), "12-07-2026;10:05;lic02;5;5;0;bert\r\n")
        && rig.folder().writeFile(dayFile(8), "12-08-2026;10:00;lic01;25;25;0;anna\r\n"
                                              "12-08-2026;10:20;lic01;25;20;5;anna\r\n"
                                              "12-08-2026;10:40;lic01;25;25;0;anna\r\n"
                                              "12-08-2026;11:10;lic01;25;10;15;anna\r\n")
        && run(rig, {"--import"}, out, err) == 0
        && rig.folder().writeFile("getLicData.conf", settings + extraSettings);
}

int TestAdvise::run(const CollectorRig &rig, const QStringList &arguments, QByteArray &out, QByteArray &err)
{
    return rig.run(arguments, &err, &out);
}

QJsonObject TestAdvise::json(const QByteArray &out)
{
    return QJsonDocument::fromJson(out).object();
}

void TestAdvise::answersFromTheArchive()
{
    QFETCH(QString, backend);
    SKIP_WITHOUT_SERVER(m_backends);
    CollectorRig rig;
    QVERIFY(prepare(rig, backend, "host=lic01\n"));
    const QStringList december = {"--from", "2026-12-01", "--to", "2026-12-31"};
    QByteArray out, err;

    // host= of the settings chooses among two hosts. Demand (in use only: imported days) never
    // passes 25, but the pool ran out unseen: at least 26, and nothing to forecast from one day.
    QCOMPARE(run(rig, QStringList{"--advise", "--format", "json"} + december, out, err), 0);
    const QJsonObject one = json(out);
    QCOMPARE(one.value("host").toString(), QStringLiteral("lic01"));
    QCOMPARE(one.value("current_size").toInt(), 25);
    QCOMPARE(one.value("suggested_size").toInt(), 26);
    QCOMPARE(one.value("at_least").toBool(), true);
    QCOMPARE(one.value("buy").toInt(), 1);
    QVERIFY(one.value("buy_by").isNull());
    QCOMPARE(one.value("confidence").toString(), QStringLiteral("low"));
    const QJsonObject evidence = one.value("evidence").toObject();
    QCOMPARE(evidence.value("samples").toInt(), 4);
    QCOMPARE(evidence.value("days_with_samples").toInt(), 1);
    QCOMPARE(evidence.value("denials_known_share").toDouble(), 0.0);
    // 1200 + 1200 + 1800 + 1200 s covered.
    QCOMPARE(evidence.value("covered_hours").toDouble(), 1.5);

    // The monthly report's suggestion for the month is the answer's over that month.
    QCOMPARE(run(rig, {"--report", "--month", "2026-12", "--format", "json"}, out, err), 0);
    const QJsonArray sections = QJsonDocument::fromJson(out).array();
    QCOMPARE(sections.at(0).toObject().value("host").toString(), QStringLiteral("lic01"));
    QCOMPARE(sections.at(0).toObject().value("suggested_pool_size").toInt(), one.value("suggested_size").toInt());

    // The pool: both hosts' latest maxima; lic02 has not reported in the 24 hours before
    // lic01's last sample.
    QCOMPARE(run(rig, QStringList{"--advise", "--all-hosts", "--format", "json"} + december, out, err), 0);
    const QJsonObject pool = json(out);
    QVERIFY(pool.value("host").isNull());
    QCOMPARE(pool.value("all_hosts").toBool(), true);
    QCOMPARE(pool.value("current_size").toInt(), 30);
    QCOMPARE(pool.value("stale_hosts").toArray(), QJsonArray{QStringLiteral("lic02")});
    QCOMPARE(pool.value("evidence").toObject().value("samples").toInt(), 5);

    // Text for a person: the answer first. The default range is the 90 days to today.
    QCOMPARE(run(rig, {"--advise", "--host", "lic02", "--to", "2026-12-31"}, out, err), 0);
    QVERIFY2(out.startsWith("lic02, 2026-10-03 to 2026-12-31\n  answer                 At least 6: the pool of 5 ran out"),
             out.constData());
    QVERIFY(err.isEmpty());
}

void TestAdvise::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray none;
    QTest::newRow("several hosts, none chosen")
        << QStringList{"--advise"} << none << 1
        << QByteArray("getLicData: the archive holds several hosts (lic01, lic02): give --host NAME or --all-hosts\n");
    QTest::newRow("unknown host") << QStringList{"--advise", "--host", "lic9"} << none << 1
                                  << QByteArray("getLicData: no host \"lic9\" in the archive\n");
    QTest::newRow("no samples in the range")
        << QStringList{"--advise", "--host", "lic01", "--from", "2027-01-01", "--to", "2027-01-31"} << none << 1
        << QByteArray("getLicData: no samples from 2027-01-01 to 2027-01-31 in the archive\n");
    QTest::newRow("host and all hosts") << QStringList{"--advise", "--host", "lic01", "--all-hosts"} << none << 1
                                        << QByteArray("getLicData: --host and --all-hosts name different pools: give one\n");
    QTest::newRow("from after to") << QStringList{"--advise", "--from", "2026-12-09", "--to", "2026-12-08"} << none << 1
                                   << QByteArray("getLicData: --from must not be after --to\n");
    QTest::newRow("csv") << QStringList{"--advise", "--format", "csv"} << none << 1
                         << QByteArray("getLicData: --advise prints text or json\n");
    QTest::newRow("host without --advise") << QStringList{"--host", "lic01"} << none << 1
                                           << QByteArray("getLicData: --host, --all-hosts, --from and --to go with --advise\n");
    QTest::newRow("bad date") << QStringList{"--advise", "--to", "2026-13-01"} << none << 1
                              << QByteArray("getLicData: --to needs a date YYYY-MM-DD, not \"2026-13-01\"\n");
    QTest::newRow("bad lead time") << QStringList{"--advise", "--host", "lic01"} << QByteArray("order_lead_days=-3\n")
                                   << 2 << QByteArray();
}

void TestAdvise::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, settings);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    CollectorRig rig;
    QVERIFY(prepare(rig, QStringLiteral("sqlite"), settings));
    QByteArray out, err;
    QCOMPARE(run(rig, arguments, out, err), exitCode);
    QVERIFY(out.isEmpty());
    if (!message.isEmpty())
        QVERIFY2(err.startsWith(message), err.constData());
}

QTEST_GUILESS_MAIN(TestAdvise)
#include "tst_advise.moc"
