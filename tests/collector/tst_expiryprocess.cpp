// The licence expiry warning and the report's new metrics through the real getLicData, with a
// fake licence command printing a report with a LICENSES table and a statistics block: the
// warning logged and the alert command run once per episode ({event}=expiry, {expires}), a
// renewal ending it, a flapping report not alerting again, 0 switching it off, and the metrics
// lines (checked by promtool). Dates are counted from today, as the collector's clock is real.
#include "CollectorRig.h"
#include "FileBytes.h"
#include "PromtoolCheck.h"
#include "data/ProgramFolder.h"

#include <QTest>

class TestExpiryProcess : public QObject {
    Q_OBJECT
private slots:
    void oncePerEpisode();
    void usageAndExpiryTogether();
    void switchedOff();
    void concurrentCollectorsWarnOnce();
    void failingCommandIsNotRetried();
    void metricsLines();
};

namespace {

QByteArray isoDay(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate).toLatin1(); }

// A report of inUse of 40 licences; expiry rows as the table writes them (none: no table at all).
QByteArray report(int inUse, const QList<QByteArray> &expiryRows, const QByteArray &statistics = QByteArray())
{
    QByteArray r = "License server on host \"lic01\".\n\nMaximum active users allowed: 40\nCurrent active users: "
        + QByteArray::number(inUse) + "\nAvailable licenses: " + QByteArray::number(40 - inUse)
        + "\n\nACTIVE users:\nUser        Priority  Time-out in\n";
    for (int i = 0; i < inUse; ++i)
        r += "user" + QByteArray::number(i).rightJustified(2, '0') + "      none      30 minutes (at 09:30:00)\n";
    if (!expiryRows.isEmpty()) {
        r += "\nLICENSES:\nMax-Users  Expires    Password [status]\n";
        for (const QByteArray &expires : expiryRows)
            r += "          20     " + expires + " 96b2c1d4.7e0a5f13.02 [Valid]\n";
    }
    if (!statistics.isEmpty())
        r += "\nLicense Usage Statistics:\n" + statistics;
    return r;
}

// The table's own spelling of a day counted from today: MM/DD/YYYY.
QByteArray tableDay(int fromToday) { return QDate::currentDate().addDays(fromToday).toString("MM/dd/yyyy").toLatin1(); }

// The alert command records its words, one run a line, joined by "|", then runs `then`.
QByteArray alertCommand(const CollectorRig &rig, const QByteArray &then = QByteArray())
{
    QFile f(rig.binFile(QStringLiteral("notify")));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nprintf '%s|' \"$@\" >> '" + QFile::encodeName(rig.binFile(QStringLiteral("alerts")))
            + "'\necho >> '" + QFile::encodeName(rig.binFile(QStringLiteral("alerts"))) + "'\n" + then + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return "alert_command=\"" + QFile::encodeName(f.fileName()) + "\" {event} {host} {in_use} {max} \"{expires}\"\n";
}

QList<QByteArray> alertsSent(const CollectorRig &rig)
{
    QList<QByteArray> lines = fileBytes(rig.binFile(QStringLiteral("alerts"))).split('\n');
    lines.removeAll(QByteArray());
    lines.removeAll(QByteArray("<missing>"));
    return lines;
}

} // namespace

void TestExpiryProcess::oncePerEpisode()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    // No alert_at: the command runs for the expiry warning (default 30 days) alone.
    QVERIFY(rig.folder().writeFile("getLicData.conf", alertCommand(rig)));
    const QByteArray log = "data/getLicData.log";
    struct Run {
        QList<QByteArray> rows;
        int alerts; // sent so far
    };
    const QList<Run> runs = {
        {{tableDay(10)}, 1},                 // 10 days away: warned
        {{tableDay(10)}, 1},                 // the same episode
        {{}, 1},                             // a report without the table: nothing changes
        {{"none", tableDay(375)}, 1},        // renewed: over
        {{tableDay(10), tableDay(375)}, 1},  // flaps back to the date warned of: no second alert
        {{tableDay(375)}, 1},                // over again
        {{tableDay(31)}, 1},                 // 31 days: outside the window
        {{tableDay(30), "none"}, 2},         // 30 days: a new date, a new episode
    };
    for (int i = 0; i < runs.size(); ++i) {
        QVERIFY(rig.writeReportFile(report(2, runs[i].rows)));
        QCOMPARE(rig.run(), 0);
        QVERIFY2(alertsSent(rig).size() == runs[i].alerts, qPrintable(QStringLiteral("after run %1").arg(i + 1)));
    }
    const QList<QByteArray> alerts = alertsSent(rig);
    QCOMPARE(alerts[0], "expiry|lic01|2|40|" + isoDay(10) + "|");
    QCOMPARE(alerts[1], "expiry|lic01|2|40|" + isoDay(30) + "|");
    const QByteArray text = rig.folder().readFile(log);
    QCOMPARE(text.count(" warning: licence on lic01 "), 2);
    QVERIFY2(text.contains(" warning: licence on lic01 expires " + isoDay(10) + ", in 10 days (expiry_warn_days=30)\r\n"),
             text.constData());
    QVERIFY2(text.contains(" alert: sent for licence on lic01 expires " + isoDay(30) + ", in 30 days"), text.constData());
    QCOMPARE(text.count(" alert: expiry warning for lic01 over"), 2);
    QVERIFY2(!text.contains("error"), text.constData());
    QCOMPARE(rig.folder().readFile("data/getLicData.alert"), "lic01;expiry;" + isoDay(30) + ";warning\r\n");
}

void TestExpiryProcess::usageAndExpiryTogether()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "alert_at=90%\nexpiry_warn_days=7\n" + alertCommand(rig)));
    QVERIFY(rig.writeReportFile(report(38, {"none", tableDay(-2)})));
    QCOMPARE(rig.run(), 0);
    QCOMPARE(alertsSent(rig), (QList<QByteArray>{"usage|lic01|38|40||", "expiry|lic01|38|40|" + isoDay(-2) + "|"}));
    const QByteArray text = rig.folder().readFile("data/getLicData.log");
    QVERIFY2(text.contains(" warning: licence on lic01 expired " + isoDay(-2) + ", 2 days ago (expiry_warn_days=7)"),
             text.constData());
    QCOMPARE(rig.folder().readFile("data/getLicData.alert"), "lic01;above\r\nlic01;expiry;" + isoDay(-2) + ";warning\r\n");
    QCOMPARE(rig.run(), 0); // both episodes go on: nothing more
    QCOMPARE(alertsSent(rig).size(), 2);
}

void TestExpiryProcess::switchedOff()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "expiry_warn_days=0\nalert_at=90%\n" + alertCommand(rig)));
    QVERIFY(rig.writeReportFile(report(2, {tableDay(0)})));
    QCOMPARE(rig.run(), 0);
    QCOMPARE(alertsSent(rig), QList<QByteArray>());
    const QByteArray text = rig.folder().readFile("data/getLicData.log");
    QVERIFY2(!text.contains("licence on"), text.constData());
    QCOMPARE(rig.folder().readFile("data/getLicData.alert"), QByteArray("lic01;below\r\n"));
}

void TestExpiryProcess::concurrentCollectorsWarnOnce()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", alertCommand(rig)));
    QVERIFY(rig.writeReportFile(report(2, {tableDay(5)})));
    QList<QProcess *> collectors;
    for (int i = 0; i < 8; ++i) {
        collectors << new QProcess(this);
        rig.start(*collectors.last(), {"--repeat", "2"});
    }
    for (QProcess *p : collectors) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }
    QCOMPARE(alertsSent(rig), QList<QByteArray>{"expiry|lic01|2|40|" + isoDay(5) + "|"});
    QCOMPARE(rig.folder().readFile("data/getLicData.log").count(" warning: licence on lic01 "), 1);
}

// A broken command is logged and the run exits 7, but the episode counts as alerted: it is not
// run again at every sample.
void TestExpiryProcess::failingCommandIsNotRetried()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", alertCommand(rig, "echo 'mail server down' >&2\nexit 2")));
    QVERIFY(rig.writeReportFile(report(2, {tableDay(5)})));
    QCOMPARE(rig.run(), 7);
    const QByteArray text = rig.folder().readFile("data/getLicData.log");
    QVERIFY2(text.contains(" error 7: alert for licence on lic01 expires " + isoDay(5)
                           + ", in 5 days (expiry_warn_days=30) not sent: ")
                 && text.contains("mail server down"),
             text.constData());
    const QByteArray day = fileBytes(seatwatch::ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate()));
    QVERIFY2(day.contains(";lic01;40;2;38;"), day.constData()); // the sample is stored all the same
    QCOMPARE(rig.run(), 0);
    QCOMPARE(alertsSent(rig).size(), 1);
}

void TestExpiryProcess::metricsLines()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "metrics_file=seatwatch.prom\n"));
    QVERIFY(rig.writeReportFile(report(2, {"none", tableDay(100), tableDay(40)},
                                       "    3 licenses denied since Mon Dec 07 2026 08:00:00.\n"
                                       "    0 licenses revoked since Mon Dec 07 2026 08:00:00.\n")));
    QCOMPARE(rig.run(), 0);
    QByteArray metrics = rig.folder().readFile("seatwatch.prom");
    QCOMPARE(promtoolProblems(metrics), QByteArray());
    const qint64 expiry = QDate::currentDate().addDays(40).startOfDay().toSecsSinceEpoch();
    for (const QByteArray &line : {QByteArray("seatwatch_licenses_denied_total{host=\"lic01\"} 3\n"),
                                   QByteArray("seatwatch_licenses_revoked_total{host=\"lic01\"} 0\n"),
                                   "seatwatch_license_expiry_timestamp_seconds{host=\"lic01\"} "
                                       + QByteArray::number(expiry) + "\n"})
        QVERIFY2(metrics.contains(line), metrics.constData());

    // No statistics block and a licence that never expires: none of the three.
    QVERIFY(rig.writeReportFile(report(2, {"none"})));
    QCOMPARE(rig.run(), 0);
    metrics = rig.folder().readFile("seatwatch.prom");
    QCOMPARE(promtoolProblems(metrics), QByteArray());
    QVERIFY2(metrics.contains("seatwatch_licenses_in_use{host=\"lic01\"} 2\n"), metrics.constData());
    for (const char *name : {"denied", "revoked", "expiry"})
        QVERIFY2(!metrics.contains(name), metrics.constData());
}

QTEST_GUILESS_MAIN(TestExpiryProcess)
#include "tst_expiryprocess.moc"
