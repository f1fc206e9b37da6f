// The licence expiry warning's rules without a process: the episode step with its hysteresis,
// the alert state file's lines for usage and expiry side by side, and the metrics file's
// counters and expiry gauge (checked by promtool); the new placeholders are tested in
// tst_collectoralerts. Runs in TZ=Europe/Berlin (see CMakeLists), so the expiry gauge's local
// day start is not UTC's.
#include "collector/AlertState.h"
#include "collector/Metrics.h"
#include "LicRecords.h"
#include "PromtoolCheck.h"

#include <QTest>

using namespace seatwatch;

using Episode = std::optional<ExpiryEpisode>;
Q_DECLARE_METATYPE(Episode)

class TestExpiryAlert : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void stateLinesSideBySide();
    void oddStateLines();
    void metricsLines();
};

namespace {

Episode warning(int y, int m, int d) { return ExpiryEpisode{QDate(y, m, d), true}; }
Episode renewed(int y, int m, int d) { return ExpiryEpisode{QDate(y, m, d), false}; }

} // namespace

// Today is 2026-12-13; with 30 days the window reaches 2027-01-12 (30 days on), not 2027-01-13.
void TestExpiryAlert::step_data()
{
    QTest::addColumn<Episode>("kept");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QDate>("earliest"); // invalid: no licence expires
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<Episode>("keep");

    const Episode none;
    QTest::newRow("31 days away: quiet") << none << true << QDate(2027, 1, 13) << 30 << false << false << none;
    QTest::newRow("30 days away: warned") << none << true << QDate(2027, 1, 12) << 30 << true << false
                                          << warning(2027, 1, 12);
    QTest::newRow("expired yesterday: warned") << none << true << QDate(2026, 12, 12) << 30 << true << false
                                               << warning(2026, 12, 12);
    QTest::newRow("standing, same date: once") << warning(2026, 12, 24) << true << QDate(2026, 12, 24) << 30 << false
                                               << false << warning(2026, 12, 24);
    QTest::newRow("standing, a row expiring sooner: no second alert")
        << warning(2026, 12, 24) << true << QDate(2026, 12, 20) << 30 << false << false << warning(2026, 12, 20);
    QTest::newRow("report without the table starts nothing") << none << false << QDate() << 30 << false << false << none;
    QTest::newRow("report without the table ends nothing") << warning(2026, 12, 24) << false << QDate() << 30 << false
                                                           << false << warning(2026, 12, 24);
    QTest::newRow("renewed a year: ended") << warning(2026, 12, 24) << true << QDate(2027, 12, 24) << 30 << false
                                           << true << renewed(2026, 12, 24);
    QTest::newRow("nothing expires any more: ended") << warning(2026, 12, 24) << true << QDate() << 30 << false << true
                                                     << renewed(2026, 12, 24);
    QTest::newRow("flapping back to the date warned of: resumed silently")
        << renewed(2026, 12, 24) << true << QDate(2026, 12, 24) << 30 << false << false << warning(2026, 12, 24);
    QTest::newRow("renewed for a short while: its new date is warned of")
        << renewed(2026, 12, 24) << true << QDate(2027, 1, 5) << 30 << true << false << warning(2027, 1, 5);
    QTest::newRow("renewed, still beyond: as it was") << renewed(2026, 12, 24) << true << QDate(2027, 12, 24) << 30
                                                      << false << false << renewed(2026, 12, 24);
    QTest::newRow("0 switches it off") << none << true << QDate(2026, 12, 14) << 0 << false << false << none;
    QTest::newRow("0 leaves a kept episode alone") << warning(2026, 12, 24) << true << QDate(2027, 12, 24) << 0 << false
                                                   << false << warning(2026, 12, 24);
    QTest::newRow("1 day: tomorrow warns") << none << true << QDate(2026, 12, 14) << 1 << true << false
                                           << warning(2026, 12, 14);
    QTest::newRow("1 day: the day after does not") << none << true << QDate(2026, 12, 15) << 1 << false << false << none;
}

void TestExpiryAlert::step()
{
    QFETCH(Episode, kept);
    QFETCH(bool, known);
    QFETCH(QDate, earliest);
    QFETCH(int, warnDays);
    const ExpiryStep step = expiryStep(kept, known, earliest, QDate(2026, 12, 13), warnDays);
    QTEST(step.send, "send");
    QTEST(step.ended, "ended");
    QFETCH(Episode, keep);
    QCOMPARE(step.keep.has_value(), keep.has_value());
    if (keep)
        QCOMPARE(*step.keep, *keep);
}

void TestExpiryAlert::stateLinesSideBySide()
{
    // A file of an older collector: usage lines only.
    QByteArray file = "lic02;above\r\nlic01;below\r\n";
    file = withExpiryEpisode(file, "lic01", ExpiryEpisode{QDate(2026, 12, 24), true});
    QCOMPARE(file, QByteArray("lic02;above\r\nlic01;below\r\nlic01;expiry;2026-12-24;warning\r\n"));
    // Setting one kind leaves the other kind and the other hosts as they were.
    file = withAlertState(file, "lic01", true);
    QCOMPARE(file, QByteArray("lic02;above\r\nlic01;expiry;2026-12-24;warning\r\nlic01;above\r\n"));
    QVERIFY(alertStateIn(file, "lic01")); // an expiry line before the usage line is no usage line
    QVERIFY(alertStateIn(file, "lic02"));
    file = withExpiryEpisode(file, "lic01", ExpiryEpisode{QDate(2026, 12, 24), false});
    QCOMPARE(file, QByteArray("lic02;above\r\nlic01;above\r\nlic01;expiry;2026-12-24;renewed\r\n"));
    QCOMPARE(expiryEpisodeIn(file, "lic01"), Episode(renewed(2026, 12, 24)));
    QCOMPARE(expiryEpisodeIn(file, "lic02"), Episode());
    QVERIFY(expiryWarningsIn(file).isEmpty()); // renewed: nothing stands

    file = withExpiryEpisode(file, "lic02", ExpiryEpisode{QDate(2027, 1, 3), true});
    file = withExpiryEpisode(file, "lic;03", ExpiryEpisode{QDate(2026, 11, 30), true});
    const QList<HostExpiry> standing = expiryWarningsIn(file);
    QCOMPARE(standing.size(), 2);
    QCOMPARE(standing[0].host, QStringLiteral("lic02"));
    QCOMPARE(standing[0].expires, QDate(2027, 1, 3));
    QCOMPARE(standing[1].host, QStringLiteral("lic,03")); // a ';' in a host is written as ','
    QCOMPARE(expiryEpisodeIn(file, "lic;03"), Episode(warning(2026, 11, 30)));
    QVERIFY(!alertStateIn(file, "lic;03"));
}

void TestExpiryAlert::oddStateLines()
{
    // Unreadable expiry lines are no episode (the next report decides anew) and never a warning;
    // lines of no known shape are kept when the file is rewritten.
    const QByteArray file = "lic01;expiry;12/24/2026;warning\nlic02;expiry;2026-12-24;maybe\n"
                            "lic03;expiry;2026-02-30;warning\r\nlic04;future;x\n\n;expiry;2026-12-24;warning\n";
    for (const char *host : {"lic01", "lic02", "lic03", "lic04"})
        QCOMPARE(expiryEpisodeIn(file, host), Episode());
    QVERIFY(expiryWarningsIn(file).isEmpty());
    QVERIFY(!alertStateIn(file, "lic04"));
    const QByteArray rewritten = withAlertState(file, "lic04", true);
    QVERIFY2(rewritten.contains("lic04;future;x\r\n") && rewritten.endsWith("lic04;above\r\n"), rewritten.constData());
}

void TestExpiryAlert::metricsLines()
{
    const LicData sample = licRecord("12-13-2026", "09:30", "lic01", 40, 37, 3, "anna");
    LicReport report;
    report.deniedTotal = 12;
    report.revokedTotal = 0;
    report.expiryKnown = true;
    report.earliestExpiry = QDate(2026, 12, 24);

    MetricsSnapshot snapshot = metricsSnapshot(true, sample, report);
    // 2026-12-24 00:00 in Berlin (UTC+1 in winter) is 2026-12-23 23:00 UTC: 20810 days and 23 hours.
    QCOMPARE(snapshot.expirySeconds, std::optional<qint64>(1798066800));
    snapshot.lastSuccessSeconds = 1797150000;
    const QByteArray text = formatMetrics(snapshot);
    QCOMPARE(promtoolProblems(text), QByteArray());
    for (const char *line : {"# TYPE seatwatch_licenses_denied_total counter\n"
                             "seatwatch_licenses_denied_total{host=\"lic01\"} 12\n",
                             "# TYPE seatwatch_licenses_revoked_total counter\n"
                             "seatwatch_licenses_revoked_total{host=\"lic01\"} 0\n", // known 0 is said
                             "# TYPE seatwatch_license_expiry_timestamp_seconds gauge\n"
                             "seatwatch_license_expiry_timestamp_seconds{host=\"lic01\"} 1798066800\n",
                             "# HELP seatwatch_licenses_denied_total ", "seatwatch_licenses_in_use{host=\"lic01\"} 37\n"})
        QVERIFY2(text.contains(line), text.constData());

    // Unknown totals and a licence that never expires: left out, never written as 0.
    LicReport silent;
    silent.expiryKnown = true; // every row "none"
    const QByteArray bare = formatMetrics(metricsSnapshot(true, sample, silent));
    QCOMPARE(promtoolProblems(bare), QByteArray());
    for (const char *name : {"denied", "revoked", "expiry"})
        QVERIFY2(!bare.contains(name), bare.constData());
    report.expiryKnown = false; // a report without the table
    QVERIFY(!formatMetrics(metricsSnapshot(true, sample, report)).contains("expiry"));
    // A failed run repeats none of them.
    const QByteArray failed = formatMetrics(metricsSnapshot(false, sample, report));
    QVERIFY2(!failed.contains("seatwatch_licen"), failed.constData());
}

QTEST_GUILESS_MAIN(TestExpiryAlert)
#include "tst_expiryalert.moc"
