// The simulated licence server's first start is kept in the program folder, so successive
// simulated runs (each a process of its own) continue one set of running totals, and a backfill
// moves it back before the first day it invents. The real getLicData under libfaketime.
#include "CiSkip.h"
#include "CollectorRig.h"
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

QTEST_GUILESS_MAIN(TestSimulatedServer)
#include "tst_simulatedserver.moc"
