// What a licence report skipped (an unreadable statistics block, an expiry in no known form)
// is logged once per host and day, across collector runs that are each a process of their own:
// the real getLicData, started under libfaketime at the times each case names.
#include "CiSkip.h"
#include "CollectorRig.h"
#include "data/HostStateLines.h"
#include "data/ProgramFolder.h"

#include <QStandardPaths>
#include <QTest>

using namespace seatwatch;

class TestSkippedLog : public QObject {
    Q_OBJECT
private slots:
    void oncePerHostAndDay();
    void userWithABlankCostsNoSample();
    void hostStateLines();
};

namespace {

const QByteArray unreadableBlock = "License server on host \"lic01\".\n"
                                   "Maximum active users allowed: 5\nCurrent active users: 1\nAvailable licenses: 4\n"
                                   "ACTIVE users:\nabauer none 30 minutes (at 09:30)\n"
                                   "License Usage Statistics:\n    many licenses denied lately.\n"
                                   "LICENSES:\n   5 31.12.2026 96b2c1d4.02 [Valid]\n";

QList<QByteArray> skippedLines(const CollectorRig &rig)
{
    QFile log(ProgramFolder(rig.folder().path()).logFile());
    QList<QByteArray> lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.contains("read in part"))
            lines << line.trimmed();
    }
    return lines;
}

} // namespace

// While "john doe" holds a licence the monitor must not go blind: the sample is taken with
// john_doe in it, and the renaming is said once that day.
void TestSkippedLog::userWithABlankCostsNoSample()
{
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "host=lic01\nproduct=ClearCase\n"));
    QVERIFY(rig.writeReportCommand("License server on host \"lic01\".\n"
                                   "Maximum active users allowed: 5\nCurrent active users: 2\nAvailable licenses: 3\n"
                                   "ACTIVE users:\nUser Priority Time-out in\nabauer none 30 minutes (at 09:30)\n"
                                   "john doe  none  40 minutes (at 10:29:07)\n"));
    QCOMPARE(rig.runAt("2026-12-07 09:00:00"), 0);
    QCOMPARE(rig.runAt("2026-12-07 09:05:00"), 0);
    QFile day(ProgramFolder(rig.folder().path()).dayFile(QDate(2026, 12, 7)));
    QVERIFY(day.open(QIODevice::ReadOnly));
    QCOMPARE(day.readAll(), QByteArray("12-07-2026;09:00;lic01;5;2;3;abauer john_doe\r\n"
                                       "12-07-2026;09:05;lic01;5;2;3;abauer john_doe\r\n"));
    const QList<QByteArray> lines = skippedLines(rig);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("user \"john doe\" has blanks in the name: written as john_doe"), lines[0].constData());
}

void TestSkippedLog::oncePerHostAndDay()
{
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "host=lic01\nproduct=ClearCase\n"));
    QVERIFY(rig.writeReportCommand(unreadableBlock));

    QCOMPARE(rig.runAt("2026-12-07 09:00:00"), 0);
    QList<QByteArray> lines = skippedLines(rig);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("2026-12-07 09:00:") && lines[0].contains("warning: licence report of lic01")
                 && lines[0].contains("statistics line not understood: \"many licenses denied lately.\"")
                 && lines[0].contains("licence expiry \"31.12.2026\" in no known form"),
             lines[0].constData());

    // The sample itself was a good one.
    QFile day(ProgramFolder(rig.folder().path()).dayFile(QDate(2026, 12, 7)));
    QVERIFY(day.open(QIODevice::ReadOnly));
    QVERIFY(day.readAll().startsWith("12-07-2026;09:00;lic01;5;1;4;abauer"));

    QCOMPARE(rig.runAt("2026-12-07 17:30:00"), 0);
    QCOMPARE(skippedLines(rig).size(), 1);

    QCOMPARE(rig.runAt("2026-12-08 07:00:00"), 0);
    lines = skippedLines(rig);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].startsWith("2026-12-08 07:00:"));

    QFile state(ProgramFolder(rig.folder().path()).skippedLogFile());
    QVERIFY(state.open(QIODevice::ReadOnly));
    QCOMPARE(state.readAll(), QByteArray("lic01;2026-12-08\r\n"));

    // A report read whole logs nothing, on a new day too.
    QVERIFY(rig.writeReportCommand("License server on host \"lic01\".\nMaximum active users allowed: 5\n"
                                   "Current active users: 0\nAvailable licenses: 5\n"
                                   "    2 licenses denied since Mon Dec 07 2026 08:00:00.\n"));
    QCOMPARE(rig.runAt("2026-12-09 07:00:00"), 0);
    QCOMPARE(skippedLines(rig).size(), 2);
}

void TestSkippedLog::hostStateLines()
{
    QByteArray file = withHostState(QByteArray(), QStringLiteral("lic01"), "2026-12-07");
    file = withHostState(file, QStringLiteral("lic;02\n"), "2026-12-07");
    file = withHostState(file, QStringLiteral("lic01"), "2026-12-08");
    QCOMPARE(file, QByteArray("lic,02 ;2026-12-07\r\nlic01;2026-12-08\r\n"));
    QCOMPARE(hostStateValue(file, QStringLiteral("lic01")), QByteArray("2026-12-08"));
    QCOMPARE(hostStateValue(file, QStringLiteral("lic;02\n")), QByteArray("2026-12-07"));
    QCOMPARE(hostStateValue(file, QStringLiteral("lic0")), QByteArray());
}

QTEST_GUILESS_MAIN(TestSkippedLog)
#include "tst_skippedlog.moc"
