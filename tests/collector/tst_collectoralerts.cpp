// Alerts, metrics and the daily report, through the real getLicData with a fake licence
// command whose counts follow a script.
#include "ArchiveRows.h"
#include "CollectorRig.h"
#include "FileBytes.h"
#include "PromtoolCheck.h"
#include "collector/AlertCommand.h"
#include "collector/AlertState.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace seatwatch;

// Tests alerting, metrics and cleaned host names by running the real collector through a rig whose
// fake licence command reports scripted counts out of 40.
class TestCollectorAlerts : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void placeholdersInEveryWord();
    void alertOncePerCrossing();
    void thresholdForTheWindowOnly();
    void concurrentCollectorsSendOneAlert();
    void failingAlertCommand_data();
    void failingAlertCommand();
    void metricsAfterGoodAndFailedRun();
    void metricsFolderIsMade();
    void oddByteInTheReportHost_data();
    void oddByteInTheReportHost();
    void unwritableMetricsFile();
};

namespace {

// A licence command that reports the first count of the counts file (40 licences) and
// drops it, so each run takes the next; the last count stays.
bool writeCountingCommand(const CollectorRig &rig, const QList<int> &counts)
{
    // One count per line; the function returns false if the counts file cannot be written in full.
    QByteArray list;
    for (int c : counts)
        list += QByteArray::number(c) + '\n';
    QFile f(rig.binFile(QStringLiteral("counts")));
    if (!f.open(QIODevice::WriteOnly) || f.write(list) != list.size())
        return false;
    f.close();
    // The script deletes the first line only while more than one is left, so the last count is
    // reported again on every later run; it prints a report with a maximum of 40 and 40 minus the
    // count available.
    return rig.writeCommand("C='" + QFile::encodeName(f.fileName()) + "'\n"
                            "n=$(head -n 1 \"$C\")\n"
                            "[ \"$(wc -l < \"$C\")\" -gt 1 ] && sed -i 1d \"$C\"\n"
                            "printf 'License server on host \"lic01\".\\nMaximum active users allowed: 40\\n"
                            "Current active users: %s\\nAvailable licenses: %s\\n' \"$n\" \"$((40 - n))\"");
}

// The alert command: records its arguments, one run a line, words joined by "|".
QByteArray alertSettings(const CollectorRig &rig, const QByteArray &body = "printf '%s|' \"$@\" >> \"$OUT\"\necho >> \"$OUT\"")
{
    // The notify script appends its arguments joined by "|" to the alerts file, and the returned
    // settings alert at 90% of the maximum.
    QFile f(rig.binFile(QStringLiteral("notify")));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nOUT='" + QFile::encodeName(rig.binFile(QStringLiteral("alerts"))) + "'\n" + body + "\n");
    f.close();
    // The owner must be able to execute the script for the collector to run it as a command.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The quoted "{date} {time}" stays a single word, so date and time arrive as one field split
    // by a space, and "literal" passes through unchanged.
    return "alert_at=90%\nalert_command=\"" + QFile::encodeName(f.fileName())
        + "\" {host} {in_use} {max} {available} \"{date} {time}\" literal\n";
}

QList<QByteArray> alertsSent(const CollectorRig &rig)
{
    // Empty lines are dropped, and a file holding only "<missing>" is treated as no alerts sent.
    QList<QByteArray> lines = fileBytes(rig.binFile(QStringLiteral("alerts"))).split('\n');
    lines.removeAll(QByteArray());
    if (lines == QList<QByteArray>{"<missing>"})
        lines.clear();
    return lines;
}

} // namespace

// Sending happens only on the step from below to 36 or more; once above, the state stays above
// until use falls to 34, so a count of 35 after an alert does not re-arm it.
void TestCollectorAlerts::steps_data()
{
    QTest::addColumn<bool>("wasAbove");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("above");
    // 90% of 40: reached at 36; re-armed at 34 or less.
    QTest::newRow("below stays quiet") << false << 35 << false << false;
    QTest::newRow("reached from below") << false << 36 << true << true;
    QTest::newRow("still above") << true << 40 << false << true;
    QTest::newRow("one under: not re-armed yet") << true << 35 << false << true;
    QTest::newRow("fallen by the margin: re-armed") << true << 34 << false << false;
}

void TestCollectorAlerts::steps()
{
    QFETCH(bool, wasAbove);
    QFETCH(int, inUse);
    AlertThreshold t;
    QVERIFY(parseAlertThreshold(QStringLiteral("90%"), t, nullptr));
    const AlertStep step = alertStep(wasAbove, inUse, 40, t);
    QTEST(step.send, "send");
    QTEST(step.above, "above");

    // The state file holds one "host;state" line per host, and updating lic01 must leave the line
    // for "other" as it was.
    const QByteArray file = withAlertState("other;above\r\n", QStringLiteral("lic01"), step.above);
    QCOMPARE(alertStateIn(file, QStringLiteral("lic01")), step.above);
    QVERIFY(alertStateIn(file, QStringLiteral("other"))); // other hosts keep theirs
}

// Placeholders are replaced inside any word and unknown ones such as "{x}" are kept as written;
// "{expires}" is filled only for an expiry event, and the default event is usage.
void TestCollectorAlerts::placeholdersInEveryWord()
{
    LicData d;
    d.LicHost = QStringLiteral("lic01");
    d.MaxLicense = 40;
    d.CurrentUsers = 37;
    d.AvailableLicense = 3;
    d.TDate = QStringLiteral("12-05-2026");
    d.TTime = QStringLiteral("09:30");
    QCOMPARE(alertCommandLine({"mail", "-s", "{host}: {in_use}/{max} ({available} free) {date} {time}", "{x}"}, d),
             (QStringList{"mail", "-s", "lic01: 37/40 (3 free) 12-05-2026 09:30", "{x}"}));
    d.LicHost = QStringLiteral("{in_use}"); // a value is never expanded again
    QCOMPARE(alertCommandLine({"{host}"}, d), QStringList{"{in_use}"});
    // What the alert is about: the expiry date only for an expiry alert.
    d.LicHost = QStringLiteral("lic01");
    const QStringList words{"notify", "{event}", "{host} expires {expires}", "{in_use}/{max}", "[{expires}]"};
    QCOMPARE(alertCommandLine(words, d, AlertEvent::Expiry, QDate(2026, 12, 24)),
             (QStringList{"notify", "expiry", "lic01 expires 2026-12-24", "37/40", "[2026-12-24]"}));
    QCOMPARE(alertCommandLine(words, d, AlertEvent::Usage, QDate(2026, 12, 24)),
             (QStringList{"notify", "usage", "lic01 expires ", "37/40", "[]"}));
    QCOMPARE(alertCommandLine(words, d), (QStringList{"notify", "usage", "lic01 expires ", "37/40", "[]"}));
}

// Counts 10, 37, 38, 20, 39: 37 crosses 36 and sends, 38 stays above, 20 re-arms and 39 sends
// again, giving two alerts (37 with 3 free and 39 with 1 free) and a final state of above.
void TestCollectorAlerts::alertOncePerCrossing()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {10, 37, 38, 20, 39}));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\n" + alertSettings(rig)));
    QList<QByteArray> stamps;
    for (int run = 0; run < 5; ++run) {
        QCOMPARE(rig.run(), 0);
        // The date is taken after each run, so the alert's date field can be matched against one
        // of the dates seen while the runs were taken.
        stamps << QDateTime::currentDateTime().toString("MM-dd-yyyy").toLatin1();
    }
    const QList<QByteArray> alerts = alertsSent(rig);
    QCOMPARE(alerts.size(), 2);
    // Fields in order are host, in use, max, available, "date time" and literal; the trailing "|"
    // comes from the printf format.
    const QRegularExpression shape("^lic01\\|(\\d+)\\|40\\|(\\d+)\\|(\\d\\d-\\d\\d-\\d{4}) (\\d\\d:\\d\\d)\\|literal\\|$");
    const auto first = shape.match(QString::fromLatin1(alerts[0]));
    const auto second = shape.match(QString::fromLatin1(alerts[1]));
    QVERIFY2(first.hasMatch() && second.hasMatch(), alerts.join('\n').constData());
    QCOMPARE(first.captured(1) + "/" + first.captured(2), QStringLiteral("37/3"));
    QCOMPARE(second.captured(1) + "/" + second.captured(2), QStringLiteral("39/1"));
    QVERIFY(stamps.contains(first.captured(3).toLatin1()));

    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QCOMPARE(log.count(" alert: sent for lic01: "), 2);
    QVERIFY2(log.contains("alert: sent for lic01: 37 of 40 licences in use at "), log.constData());
    QCOMPARE(fileBytes(rig.folder().file("data/getLicData.alert")), QByteArray("lic01;above\r\n"));
}

// alert_at without alert_command: nothing to run, but each crossing is logged once and the
// state is kept, so adding a command later does not fire for an episode already under way.
void TestCollectorAlerts::thresholdForTheWindowOnly()
{
    // The same counts as alertOncePerCrossing, but with no command to run: the log must show the
    // two crossings, with no error.
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {10, 37, 38, 20, 39}));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\nalert_at=90%\n"));
    for (int run = 0; run < 5; ++run)
        QCOMPARE(rig.run(), 0);
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QCOMPARE(log.count(" alert: reached for lic01: "), 2);
    QVERIFY2(log.contains("alert: reached for lic01: 39 of 40 licences in use at "), log.constData());
    QVERIFY2(log.contains("no alert_command, shown in the window only"), log.constData());
    QVERIFY2(!log.contains("error"), log.constData());
    QCOMPARE(fileBytes(rig.folder().file("data/getLicData.alert")), QByteArray("lic01;above\r\n"));
}

// Ten processes each sample 39 three times at once, yet exactly one alert goes out, so the above
// state must be shared between the processes through the program folder.
void TestCollectorAlerts::concurrentCollectorsSendOneAlert()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {39}));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\n" + alertSettings(rig)));
    QList<QProcess *> collectors;
    for (int i = 0; i < 10; ++i) {
        collectors << new QProcess(this);
        rig.start(*collectors.last(), {"--repeat", "3"});
    }
    for (QProcess *p : collectors) {
        // A generous wait, as ten collectors run side by side.
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }
    QCOMPARE(alertsSent(rig).size(), 1);
    QCOMPARE(rig.run(), 0); // a restart remembers the episode
    QCOMPARE(alertsSent(rig).size(), 1);
}

// A command that fails with a message on standard error, and one that outlives the timeout.
void TestCollectorAlerts::failingAlertCommand_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logPart");
    QTest::newRow("fails") << QByteArray("echo 'mail server down' >&2\nexit 2")
                           << "ended with exit code 2: mail server down";
    QTest::newRow("hangs") << QByteArray("sleep 300") << "timed out after 1 s";
}

void TestCollectorAlerts::failingAlertCommand()
{
    QFETCH(QByteArray, body);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {38}));
    // timeout=1 also bounds the alert command, which is why the hanging row ends after 1 s.
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\ntimeout=1\n" + alertSettings(rig, body)));
    // A failed alert gives exit code 7 and a log line naming the alert and the reason.
    QCOMPARE(rig.run(), 7);
    const QByteArray day = fileBytes(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate()));
    QVERIFY2(day.endsWith(";lic01;40;38;2;\r\n"), day.constData()); // stored all the same
    QFETCH(QString, logPart);
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QVERIFY2(log.contains(" error 7: alert for lic01: 38 of 40 licences in use at "), log.constData());
    QVERIFY2(log.contains(logPart.toUtf8()), log.constData());
}

// After a good run the metrics file must pass promtool and hold the gauges for max, in use and
// available, with success 1 and a last-success time taken during the run.
void TestCollectorAlerts::metricsAfterGoodAndFailedRun()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {37}));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\nmetrics_file=seatwatch.prom\n"));
    const QString metrics = rig.folder().file("seatwatch.prom");

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(rig.run(), 0);
    const QByteArray good = fileBytes(metrics);
    QCOMPARE(promtoolProblems(good), QByteArray());
    for (const char *line : {"seatwatch_licenses_max{host=\"lic01\"} 40\n", "seatwatch_licenses_in_use{host=\"lic01\"} 37\n",
                             "seatwatch_licenses_available{host=\"lic01\"} 3\n", "seatwatch_collect_success 1\n",
                             "# TYPE seatwatch_licenses_in_use gauge\n", "# HELP seatwatch_collect_success "})
        QVERIFY2(good.contains(line), good.constData());
    const QRegularExpression stamp("seatwatch_last_success_timestamp_seconds (\\d+)\n");
    const qint64 lastSuccess = stamp.match(QString::fromLatin1(good)).captured(1).toLongLong();
    QVERIFY(lastSuccess >= before && lastSuccess <= QDateTime::currentSecsSinceEpoch());

    // With the licence command failing (exit 3), success drops to 0, no licence gauges are
    // written, and the last-success time is still the one from the good run.
    QVERIFY(rig.writeCommand("exit 1"));
    QCOMPARE(rig.run(), 3);
    const QByteArray failed = fileBytes(metrics);
    QCOMPARE(promtoolProblems(failed), QByteArray());
    QVERIFY2(failed.contains("seatwatch_collect_success 0\n"), failed.constData());
    QVERIFY2(!failed.contains("seatwatch_licenses_"), failed.constData()); // no invented values
    QCOMPARE(stamp.match(QString::fromLatin1(failed)).captured(1).toLongLong(), lastSuccess);
    // No hidden or plain temporary file may be left in the folder after the metrics are written.
    QCOMPARE(QDir(rig.folder().path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
}

// The metrics path names two folders that do not exist, and the run must create them before
// writing.
void TestCollectorAlerts::metricsFolderIsMade()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {12}));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\nmetrics_file=sub/dir/metrics.prom\n"));
    QVERIFY(!QFileInfo::exists(rig.folder().file("sub")));
    QCOMPARE(rig.run(), 0);
    const QByteArray metrics = fileBytes(rig.folder().file("sub/dir/metrics.prom"));
    QVERIFY2(metrics.contains("seatwatch_licenses_in_use{host=\"lic01\"} 12\n"), metrics.constData());
}

// Metrics failing gives exit code 8 and an error naming the folder, while the sample itself still
// reaches the day file.
void TestCollectorAlerts::unwritableMetricsFile()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(writeCountingCommand(rig, {12}));
    // A folder that cannot be made: its parent is a plain file.
    QVERIFY(rig.folder().writeFile("plain", "not a folder\n"));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "command=clearlicense\nmetrics_file=plain/seatwatch.prom\n"));
    QCOMPARE(rig.run(), 8);
    const QByteArray day = fileBytes(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate()));
    QVERIFY2(day.endsWith(";lic01;40;12;28;\r\n"), day.constData()); // the sample is stored
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QVERIFY2(log.contains(" error 8: cannot create the folder ") && log.contains("plain"), log.constData());
}

// NUL or ESC in the report's host: the day file, the alert command's argument, the metrics
// label and the archive row all hold the same cleaned host, the one the day file holds.
void TestCollectorAlerts::oddByteInTheReportHost_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::newRow("NUL") << QByteArray("li\0c01", 6);
    QTest::newRow("ESC") << QByteArray("li\x1b" "c01");
}

void TestCollectorAlerts::oddByteInTheReportHost()
{
    QFETCH(QByteArray, host);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", alertSettings(rig) + "metrics_file=seatwatch.prom\n"));
    QVERIFY(rig.writeReportFile("License server on host \"" + host + "\".\nMaximum active users allowed: 40\n"
                                "Current active users: 38\nAvailable licenses: 2\n"));
    QCOMPARE(rig.run(), 0);
    const QString cleaned = QStringLiteral("li c01");
    const QVector<ArchiveSample> day = dayFileSamples(rig.folder().path(), QDate::currentDate());
    QCOMPARE(day.size(), 1);
    QCOMPARE(day[0].host, cleaned);
    const QList<QByteArray> alerts = alertsSent(rig);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(QString::fromUtf8(alerts[0].split('|').value(0)), cleaned);
    const QRegularExpression label("seatwatch_licenses_in_use\\{host=\"([^\"]*)\"\\} 38");
    const QRegularExpressionMatch m = label.match(QString::fromUtf8(rig.folder().readFile("seatwatch.prom")));
    QVERIFY2(m.hasMatch(), rig.folder().readFile("seatwatch.prom").constData());
    QCOMPARE(m.captured(1), cleaned);
    ArchiveLocation location;
    // An empty archive setting is parsed against the program folder, and the archive opened there
    // must hold the single row with the cleaned host.
    QVERIFY(parseArchiveSetting(QString(), rig.folder().path(), location, nullptr));
    SampleArchive archive;
    QVERIFY(archive.open(location, nullptr));
    const QVector<ArchiveSample> rows = archivedRows(archive);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].host, cleaned);
}

QTEST_GUILESS_MAIN(TestCollectorAlerts)
#include "tst_collectoralerts.moc"
