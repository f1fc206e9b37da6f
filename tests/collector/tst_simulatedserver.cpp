// The simulated licence server's first start is kept in the program folder, so successive
// simulated runs (each a process of its own) continue one set of running totals, and a backfill
// moves it back before the first day it invents. The real getLicData under libfaketime.
#include "CiSkip.h"
#include "CollectorRig.h"
#include "archive/SampleArchive.h"
#include "collector/LicReportParser.h"
#include "collector/UsageSimulator.h"
#include "data/LicFileReader.h"
#include "data/ProgramFolder.h"

#include <QStandardPaths>
#include <QTest>

using namespace seatwatch;

class TestSimulatedServer : public QObject {
    Q_OBJECT
private slots:
    void startIsKeptAcrossRuns();
    void backfillArchivesTheReportsTotals_data();
    void backfillArchivesTheReportsTotals();
};

namespace {

QByteArray kept(const CollectorRig &rig)
{
    QFile file(ProgramFolder(rig.folder().path()).simulatedServerFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

void TestSimulatedServer::startIsKeptAcrossRuns()
{
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=licsim\n"));

    // Wednesday 9 December 2026, no kept start yet: the server came up this morning.
    QCOMPARE(rig.runAt("2026-12-09 10:30:00"), 0);
    QCOMPARE(kept(rig), QByteArray("started=2026-12-09T06:00:00\r\n"));
    QCOMPARE(rig.runAt("2026-12-10 11:00:00"), 0); // the next day continues it
    QCOMPARE(kept(rig), QByteArray("started=2026-12-09T06:00:00\r\n"));

    // The samples taken are the simulator's own for that start.
    UsageSimulator sim(1, QStringLiteral("licsim")); // getLicData's default seed
    sim.setFirstStart(QDateTime(QDate(2026, 12, 9), QTime(6, 0)));
    LicTable day;
    QVERIFY(readLicFile(ProgramFolder(rig.folder().path()).dayFile(QDate(2026, 12, 10)), day).ok);
    QCOMPARE(day.size(), 1);
    QCOMPARE(day[0].ActiveUsers, sim.at(QDateTime(QDate(2026, 12, 10), QTime(11, 0))).users.join(' '));
    LicReport report;
    QVERIFY(parseLicReport(sim.reportAt(QDateTime(QDate(2026, 12, 10), QTime(11, 0))), report, nullptr));
    QCOMPARE(report.countingSince, QDateTime(QDate(2026, 12, 9), QTime(6, 0)));

    // A backfill of five days: the server was up before the first of them.
    QCOMPARE(rig.runAt("2026-12-10 11:05:00", {"--backfill", "5"}), 0);
    QCOMPARE(kept(rig), QByteArray("started=2026-12-05T06:00:00\r\n"));
    QCOMPARE(rig.runAt("2026-12-10 11:10:00"), 0);
    QCOMPARE(kept(rig), QByteArray("started=2026-12-05T06:00:00\r\n"));

    // A file that is not ours to read is started afresh.
    QVERIFY(rig.folder().writeFile("data/getLicData.simulated", "garbage"));
    QCOMPARE(rig.runAt("2026-12-10 11:15:00"), 0);
    QCOMPARE(kept(rig), QByteArray("started=2026-12-10T06:00:00\r\n"));
}

// The invented history reaches the archive with what its reports told: the demo's explorer and
// monthly report show denials on busy days instead of "unknown" everywhere. Today's and
// yesterday's samples are left to the day files (the demo replaces one with a busier day). The same in every zone the
// collector runs in: its reports' start times are read in its zone and the archive's in its own
// clock, and one start must never look like a restart.
void TestSimulatedServer::backfillArchivesTheReportsTotals_data()
{
    QTest::addColumn<QString>("zone");
    for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"})
        QTest::newRow(zone) << QString::fromLatin1(zone);
}

void TestSimulatedServer::backfillArchivesTheReportsTotals()
{
    QFETCH(QString, zone);
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    rig.setZone(zone);
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=licsim\n"));
    // From Saturday 5 December 2026, across the maintenance restart of Sunday the 6th.
    QCOMPARE(rig.runAt("2026-12-14 11:00:00", {"--backfill", "9"}), 0);
    QCOMPARE(kept(rig), QByteArray("started=2026-12-05T06:00:00\r\n"));

    ArchiveLocation location;
    location.kind = ArchiveLocation::Kind::Sqlite;
    location.sqlitePath = ProgramFolder(rig.folder().path()).archiveFile();
    SampleArchive archive;
    QString error;
    QVERIFY2(archive.openForReading(location, 10000, &error), qPrintable(error));
    QVector<UsagePoint> points;
    QVERIFY2(archive.series("licsim", QDate(2026, 12, 5), QDate(2026, 12, 14), Granularity::EachSample, points, &error),
             qPrintable(error));

    // Every working-day sample of the eight days before yesterday, none of yesterday's or today's;
    // each sample's denials are its report's total less the previous one's, or the whole total
    // after a restart.
    UsageSimulator sim(1, QStringLiteral("licsim"));
    sim.setFirstStart(QDateTime(QDate(2026, 12, 5), QTime(6, 0)));
    QVector<UsagePoint> expected;
    std::optional<UsageSimulator::Snapshot> previous;
    qint64 denied = 0;
    int restarts = 0;
    for (QDate day(2026, 12, 5); day < QDate(2026, 12, 13); day = day.addDays(1))
        for (const QTime &t : UsageSimulator::workingDayTimes()) {
            const UsageSimulator::Snapshot now = sim.at(QDateTime(day, t));
            UsagePoint p{QDateTime(day, t, Qt::UTC), int(now.users.size()), now.maxLicenses,
                         now.maxLicenses - int(now.users.size())};
            if (previous) {
                restarts += now.since != previous->since ? 1 : 0;
                p.denied = now.since != previous->since || now.denied < previous->denied ? now.denied
                                                                                         : now.denied - previous->denied;
            }
            denied += p.denied.value_or(0);
            expected.append(p);
            previous = now;
        }
    QCOMPARE(points.size(), expected.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        QCOMPARE(points.at(i), expected.at(i));
    QVERIFY2(denied > 0, "a week of the simulated pool holds busy days");
    QVERIFY2(restarts > 0, "the range holds the simulated server's monthly restart");
    EventTotals totals;
    QVERIFY(archive.eventTotals("licsim", QDate(2026, 12, 5), QDate(2026, 12, 14), totals, &error));
    QCOMPARE(totals.denied, std::optional<qint64>(denied));
    bool known = false;
    QDate expires;
    QVERIFY(archive.latestExpiry("licsim", QDate(2026, 12, 14), known, expires, &error));
    QVERIFY(known);
    QCOMPARE(expires, sim.at(QDateTime(QDate(2026, 12, 12), QTime(19, 0))).expires);
    archive.close();

    // Two runs of the same server later: the second counts only what the server refused
    // between them, its total less the first's as the archive holds it.
    QCOMPARE(rig.runAt("2026-12-14 11:05:00"), 0);
    QCOMPARE(rig.runAt("2026-12-14 11:10:00"), 0);
    QVERIFY2(archive.openForReading(location, 10000, &error), qPrintable(error));
    QVERIFY2(archive.series("licsim", QDate(2026, 12, 14), QDate(2026, 12, 14), Granularity::EachSample, points, &error),
             qPrintable(error));
    // Today's earlier samples, caught up from the day file, come first.
    QVERIFY(points.size() >= 2);
    QCOMPARE(points.last().start, QDateTime(QDate(2026, 12, 14), QTime(11, 10), Qt::UTC));
    const UsageSimulator::Snapshot first = sim.at(QDateTime(QDate(2026, 12, 14), QTime(11, 5)));
    const UsageSimulator::Snapshot second = sim.at(QDateTime(QDate(2026, 12, 14), QTime(11, 10)));
    QCOMPARE(second.since, first.since);
    QCOMPARE(points.last().denied, std::optional<qint64>(second.denied - first.denied));
}

QTEST_GUILESS_MAIN(TestSimulatedServer)
#include "tst_simulatedserver.moc"
