// "getLicData --report --month": the real collector, its archive (SQLite and the test's own
// PostgreSQL server) filled by --import from day files written here, the month's figures as
// computed by hand in tests/planning/tst_capacityreport.
#include "ArchiveBackends.h"
#include "CollectorRig.h"
#include "data/ProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace seatwatch;

class TestMonthlyReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }
    void reportsFromTheArchive_data() { ArchiveBackends::addRows(); }
    void reportsFromTheArchive();

private:
    // A program folder whose archive of the row's back end holds Tuesday 2026-12-08: lic01 every
    // 20 minutes, then 30; lic02 once at 10:05, full.
    bool prepare(CollectorRig &rig);
    static int run(const CollectorRig &rig, const QStringList &arguments, QByteArray &out, QByteArray &err);
    void textJsonCsv(const CollectorRig &rig);
    void htmlWrittenToAFile(const CollectorRig &rig);

    ArchiveBackends m_backends;
};

bool TestMonthlyReport::prepare(CollectorRig &rig)
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QString error;
    if (!rig.setUp() || !m_backends.fresh(backend, location, &error))
        return false;
    const QString archive = backend == QLatin1String("sqlite") ? "sqlite:" + location.sqlitePath
                                                               : m_backends.cluster().uri(location.database);
    const ProgramFolder folder(rig.folder().path());
    QByteArray out, err;
    return rig.folder().writeFile("getLicData.conf", ("archive=" + archive + "\n").toUtf8())
        && QDir().mkpath(folder.dataFolder())
        && rig.folder().writeFile(QDir(folder.path()).relativeFilePath(folder.dayFile(QDate(2026, 12, 8))),
                                  "12-08-2026;10:00;lic01;25;25;0;anna\r\n"
                                  "12-08-2026;10:05;lic02;5;5;0;bert\r\n"
                                  "12-08-2026;10:20;lic01;25;20;5;anna\r\n"
                                  "12-08-2026;10:40;lic01;25;25;0;anna\r\n"
                                  "12-08-2026;11:10;lic01;25;10;15;anna\r\n")
        // October, for the month-by-month comparison: full at 10:00, its denials unknown.
        && rig.folder().writeFile(QDir(folder.path()).relativeFilePath(folder.dayFile(QDate(2026, 10, 6))),
                                  "10-06-2026;10:00;lic01;20;20;0;anna\r\n"
                                  "10-06-2026;10:30;lic01;20;10;10;anna\r\n")
        && run(rig, {"--import"}, out, err) == 0;
}

int TestMonthlyReport::run(const CollectorRig &rig, const QStringList &arguments, QByteArray &out, QByteArray &err)
{
    return rig.run(arguments, &err, &out);
}

void TestMonthlyReport::reportsFromTheArchive()
{
    SKIP_WITHOUT_SERVER(m_backends);
    CollectorRig rig;
    QVERIFY(prepare(rig));
    textJsonCsv(rig);
    if (QTest::currentTestFailed())
        return;
    htmlWrittenToAFile(rig);
    if (QTest::currentTestFailed())
        return;
    QByteArray out, err;
    QCOMPARE(run(rig, {"--report", "--month", "2027-01"}, out, err), 1);
    QCOMPARE(err, QByteArray("getLicData: no samples for 2027-01 in the archive\n"));
    QVERIFY(out.isEmpty());
}

void TestMonthlyReport::textJsonCsv(const CollectorRig &rig)
{
    QByteArray out, err;
    QCOMPARE(run(rig, {"--report", "--month", "2026-12"}, out, err), 0);
    const QString text = QString::fromUtf8(out);
    // The answer first, the figures it rests on after.
    QVERIFY2(text.startsWith(QLatin1String("lic01, 2026-12\n  answer                 At least 26: the pool of 25 ran "
                                           "out and denials are unknown; buy at least 1 more.\n  samples                4\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("  peak in use            25 at 2026-12-08 10:00\n")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("  hours no licence free  0.8\n")), qPrintable(text));
    // Without denials in the archive, demand is in use only: 25, 20, 25, 10. The pool of 25 ran
    // out, so what was turned away is unseen: one more than the pool, as a lower bound.
    QVERIFY2(text.contains(QLatin1String("  pool size              At least 26 licences: the pool ran out while denials "
                                         "were unknown (day files carry no denial statistics)")),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("  denied                 unknown\n")), qPrintable(text));
    // The pool offers 25 + 5, each host's latest maximum, and ran out at 10:00.
    QVERIFY2(text.contains(QLatin1String("All hosts, 2026-12\n  answer                 At least 31: the pool of 30 ran "
                                         "out and denials are unknown; buy at least 1 more.\n  samples                5\n")),
             qPrintable(text));

    QCOMPARE(run(rig, {"--report", "--month", "2026-12", "--format", "json"}, out, err), 0);
    QJsonParseError parseError;
    const QJsonArray hosts = QJsonDocument::fromJson(out, &parseError).array();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
    QCOMPARE(hosts.size(), 3);
    const QJsonObject lic01 = hosts.at(0).toObject();
    QCOMPARE(lic01.keys().size(), 20);
    QCOMPARE(lic01.value("host").toString(), QStringLiteral("lic01"));
    QCOMPARE(lic01.value("all_hosts").toBool(true), false);
    QCOMPARE(lic01.value("buy").toInt(), 1);
    QCOMPARE(lic01.value("at_least").toBool(), true);
    QCOMPARE(lic01.value("confidence").toString(), QStringLiteral("low"));
    // The pool's section cannot be taken for a host named "All hosts".
    QVERIFY(hosts.at(2).toObject().value("host").isNull());
    QCOMPARE(hosts.at(2).toObject().value("all_hosts").toBool(), true);
    QCOMPARE(hosts.at(2).toObject().value("suggested_pool_size").toInt(), 31);
    QCOMPARE(lic01.value("peak_at").toString(), QStringLiteral("2026-12-08 10:00"));
    QVERIFY(lic01.value("denied").isNull());
    // anna at lic01: samples 20 minutes apart (the period), then 30 (within three periods), the
    // last one period: 20 + 20 + 30 + 20 minutes = 1.5 h, read from the archive's holdings.
    const QJsonArray top = lic01.value("top_users").toArray();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.at(0).toObject().value("user").toString(), QStringLiteral("anna"));
    QCOMPARE(top.at(0).toObject().value("hours").toDouble(), 1.5);
    // The pool's users: everyone of every host, most hours first.
    const QJsonArray poolTop = hosts.at(2).toObject().value("top_users").toArray();
    QCOMPARE(poolTop.size(), 2);
    QCOMPARE(poolTop.at(1).toObject().value("user").toString(), QStringLiteral("bert"));
    QVERIFY(lic01.value("forecast_date").isNull());
    QCOMPARE(lic01.value("suggested_pool_size").toInt(), 26);
    QCOMPARE(hosts.at(2).toObject().value("peak_in_use").toInt(), 30);
    // July to December side by side, from the archive's hours: October ran out at 20 with its
    // denials unknown, so at least 21; November has nothing; December's is the report's answer.
    const QJsonArray months = lic01.value("last_months").toArray();
    QCOMPARE(months.size(), 6);
    QCOMPARE(months.at(0).toObject().value("month").toString(), QStringLiteral("2026-07"));
    const QJsonObject october = months.at(3).toObject();
    QCOMPARE(october.value("month").toString(), QStringLiteral("2026-10"));
    QCOMPARE(october.value("current_size").toInt(), 20);
    QCOMPARE(october.value("peak_demand").toInt(), 20);
    QCOMPARE(october.value("hours_short").toDouble(-1), 0.0);
    QVERIFY(october.value("denied").isNull());
    QCOMPARE(october.value("suggested_pool_size").toInt(), 21);
    QCOMPARE(october.value("at_least").toBool(), true);
    QCOMPARE(months.at(4).toObject().value("has_samples").toBool(true), false);
    QVERIFY(months.at(4).toObject().value("peak_demand").isNull());
    QCOMPARE(months.at(5).toObject().value("suggested_pool_size").toInt(), 26);
    // lic02 has no October: the pool's October is lic01's.
    QCOMPARE(hosts.at(2).toObject().value("last_months").toArray().at(3).toObject().value("current_size").toInt(), 20);

    QCOMPARE(run(rig, {"--report", "--month", "2026-12", "--format", "csv"}, out, err), 0);
    const QList<QByteArray> lines = out.split('\n');
    QVERIFY(lines.at(0).startsWith("host,month,samples,max_licences,peak_in_use,peak_at,"));
    QVERIFY2(lines.at(1).startsWith("lic01,2026-12,4,25,25,2026-12-08 10:00,25,0.8,,26,,"), lines.at(1).constData());
    QVERIFY2(lines.at(1).contains(",anna:1.5,false,At least 26: "), lines.at(1).constData());
    QVERIFY2(lines.at(3).startsWith(",2026-12,5,30,30,"), lines.at(3).constData());
    QVERIFY2(lines.at(1).endsWith(",2026-07::::: 2026-08::::: 2026-09::::: 2026-10:20:20:0.0::>=21 2026-11::::: "
                                  "2026-12:25:25:0.0::>=26"),
             lines.at(1).constData());
}

void TestMonthlyReport::htmlWrittenToAFile(const CollectorRig &rig)
{
    const QString file = rig.folder().file(QStringLiteral("december report.html"));
    QByteArray out, err;
    QCOMPARE(run(rig, {"--report", "--month", "2026-12", "--format", "html", "--output", file}, out, err), 0);
    QVERIFY(out.isEmpty());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("Content-Security-Policy\" content=\"default-src &#39;none&#39;;"));
    QCOMPARE(html.count("<svg "), 6); // two pictures for each of lic01, lic02 and all hosts
}

QTEST_GUILESS_MAIN(TestMonthlyReport)
#include "tst_monthlyreport.moc"
