/*
 * Runs the licence Collector against a temporary program folder with a fixed clock passed as a
 * lambda, and checks its exit codes, the day and month files it writes and its log. Simulated mode
 * with a seed makes every sample reproducible, so the tests rebuild the expected record by running
 * the same simulator report through parseLicReport and licDataFromReport. A failed run must leave
 * exactly one log line and no data, while a command-line mistake leaves neither a log nor a data
 * folder. Backfill rewrites several days of history and must give the same bytes when repeated.
 */
#include "TempProgramFolder.h"
#include "collector/Collector.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/LicLineWriter.h"
#include "collector/MonthFile.h"
#include "collector/UsageSimulator.h"
#include "data/ProgramFolder.h"

#include <QTest>

using namespace seatwatch;

class TestCollector : public QObject {
    Q_OBJECT
private slots:
    void simulatedSampleLandsInDayAndMonthFile();
    void backfillWritesHistoryAndIsRepeatable();
    void failures_data();
    void failures();
    void commandLineMistakesStayOutOfTheLog_data();
    void commandLineMistakesStayOutOfTheLog();
    void settingsWithLoneCrLineEndsAreRead();
    void userListIsBounded();
};

namespace {

// An unreadable or missing file yields an empty array, so comparing against it fails on content
// instead of aborting the test.
QByteArray readAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds what the collector should store for the same seed and time, relying on the simulator
// giving the same report for the same seed and moment.
LicData expectedSample(quint32 seed, const QDateTime &when)
{
    LicReport report;
    parseLicReport(UsageSimulator(seed).reportAt(when), report, nullptr);
    return licDataFromReport(report, when);
}

} // namespace

// With --repeat 2 the clock returns the same moment both times, so the day file holds two
// identical lines while the month file holds the single month record for that date.
void TestCollector::simulatedSampleLandsInDayAndMonthFile()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", "mode=simulate\n"));
    const QDateTime when(QDate(2026, 12, 7), QTime(10, 31, 12));
    Collector collector(folder.path(), [&] { return when; });
    QCOMPARE(collector.run({"--seed", "5", "--repeat", "2"}), 0);

    const LicData expected = expectedSample(5, when);
    QVERIFY(expected.CurrentUsers > 0); // a Monday morning
    QCOMPARE(expected.TDate, QStringLiteral("12-07-2026"));
    QCOMPARE(expected.TTime, QStringLiteral("10:31"));
    QCOMPARE(readAll(ProgramFolder(folder.path()).dayFile(when.date())), formatLicLine(expected) + formatLicLine(expected));
    QCOMPARE(readAll(ProgramFolder(folder.path()).monthFile(when.date())),
             formatLicLine(monthRecord(expected, when.date())));
    QVERIFY(!QFile::exists(collector.logFileName()));
}

// Backfill 3 from 12-02 at 09:05 covers three earlier days plus today, across a month boundary;
// the counts fit ten-minute steps from 07:00, which reach 19:00 on a full day (73) and 09:00 today
// (13).
void TestCollector::backfillWritesHistoryAndIsRepeatable()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", "mode=simulate\nhost=demo\n"));
    const QDateTime now(QDate(2026, 12, 2), QTime(9, 5));
    Collector collector(folder.path(), [&] { return now; });
    QCOMPARE(collector.run({"--backfill", "3", "--seed", "9"}), 0);

    const QList<QDate> days{QDate(2026, 11, 29), QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2026, 12, 2)};
    QStringList monthTimes;
    QByteArray firstRun;
    for (const QDate &day : days) {
        LicTable table;
        QVERIFY(readLicFile(ProgramFolder(folder.path()).dayFile(day), table).ok);
        QCOMPARE(table.size(), day == now.date() ? 13 : 73); // today only up to now
        QCOMPARE(table.front().TTime, QStringLiteral("07:00"));
        QCOMPARE(table.front().LicHost, QStringLiteral("demo"));
        QCOMPARE(table.front().TDate, day.toString("MM-dd-yyyy"));
        firstRun += readAll(ProgramFolder(folder.path()).dayFile(day));
    }
    LicTable november, december;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).monthFile(days[0]), november).ok);
    QVERIFY(readLicFile(ProgramFolder(folder.path()).monthFile(days[3]), december).ok);
    // Each month has its own file with one record per day, whose time field begins with the "MM-dd
    // " of that day.
    QCOMPARE(november.size(), 2);
    QCOMPARE(december.size(), 2);
    QVERIFY(november[0].TTime.startsWith("11-29 "));
    QVERIFY(november[1].TTime.startsWith("11-30 "));
    QVERIFY(december[1].TTime.startsWith("12-02 "));
    LicTable dec1;
    readLicFile(ProgramFolder(folder.path()).dayFile(days[2]), dec1);
    // A day's month record is monthRecord applied to the peak sample read back from that day's
    // file.
    QCOMPARE(december[0], monthRecord(peakSample(dec1), days[2]));

    // Again: the same history, replaced rather than appended.
    const QByteArray monthBefore = readAll(ProgramFolder(folder.path()).monthFile(days[3]));
    // Comparing whole bytes catches both duplicated lines and any change in the seeded values
    // between runs.
    QCOMPARE(collector.run({"--backfill", "3", "--seed", "9"}), 0);
    QByteArray secondRun;
    for (const QDate &day : days)
        secondRun += readAll(ProgramFolder(folder.path()).dayFile(day));
    QCOMPARE(secondRun, firstRun);
    QCOMPARE(readAll(ProgramFolder(folder.path()).monthFile(days[3])), monthBefore);
}

// Each row is a settings file, the arguments, the expected exit code and a text the single log
// line must contain: 1 for backfill in live mode, 2 for a bad settings value and 3 for a missing
// command.
void TestCollector::failures_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logPart");

    QTest::newRow("backfill without simulation") << QByteArray("mode=live\n") << QStringList{"--backfill", "2"} << 1
                                                 << "--backfill needs mode=simulate";
    QTest::newRow("bad settings line") << QByteArray("timeout=x\n") << QStringList() << 2
                                       << "getLicData.conf line 1: timeout \"x\"";
    QTest::newRow("command not on PATH")
        << QByteArray("command=seatwatch-no-such-command\n") << QStringList() << 3
        << "licence command \"seatwatch-no-such-command\" not found on PATH";
}

void TestCollector::failures()
{
    QFETCH(QByteArray, conf);
    QFETCH(QStringList, arguments);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", conf));
    const QDateTime when(QDate(2026, 12, 7), QTime(10, 30, 5));
    Collector collector(folder.path(), [&] { return when; });
    QTEST(collector.run(arguments), "exitCode");

    QFETCH(QString, logPart);
    const QString log = QString::fromUtf8(readAll(collector.logFileName()));
    // The line starts with the fixed clock's time to the second, ends in CRLF and is the only line
    // written.
    QVERIFY2(log.startsWith("2026-12-07 10:30:05 error "), qPrintable(log));
    QVERIFY2(log.contains(logPart), qPrintable(log));
    QVERIFY(log.endsWith("\r\n"));
    QCOMPARE(log.count('\n'), 1);
    // The failure wrote nothing but the log: no day file in the data folder and no month file.
    QCOMPARE(QDir(ProgramFolder(folder.path()).dataFolder()).entryList(QDir::Files), QStringList{"getLicData.log"});
    QVERIFY(QDir(ProgramFolder(folder.path()).monthFolder()).isEmpty());
}

void TestCollector::commandLineMistakesStayOutOfTheLog_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("unknown argument") << QStringList{"--now"} << 1;
    QTest::newRow("bad number") << QStringList{"--repeat", "0"} << 1;
    QTest::newRow("missing number") << QStringList{"--seed"} << 1;
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("version") << QStringList{"--version"} << 0;
}

// The log is the window's account of failed samples; a mistyped command line is told to the
// one who typed it (standard error, see tst_collectorprocess) and samples nothing.
void TestCollector::commandLineMistakesStayOutOfTheLog()
{
    QFETCH(QStringList, arguments);
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", "mode=simulate\n"));
    // The data folder is removed first, so the final check shows the run did not even create it.
    QVERIFY(QDir(ProgramFolder(folder.path()).dataFolder()).removeRecursively());
    Collector collector(folder.path(), [] { return QDateTime(QDate(2026, 12, 7), QTime(10, 30)); });
    QTEST(collector.run(arguments), "exitCode");
    QVERIFY(!QFile::exists(collector.logFileName()));
    QVERIFY(!QFileInfo::exists(ProgramFolder(folder.path()).dataFolder()));
}

// Lines separated by lone CRs must still be split: the host from the third line reaching the day
// file shows the comment line and the mode were read as separate lines.
void TestCollector::settingsWithLoneCrLineEndsAreRead()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeFile("getLicData.conf", "# written on an old Mac\rmode=simulate\rhost=crhost\r"));
    const QDateTime when(QDate(2026, 12, 7), QTime(10, 31));
    Collector collector(folder.path(), [&] { return when; });
    QCOMPARE(collector.run({}), 0);
    LicTable table;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).dayFile(when.date()), table).ok);
    QCOMPARE(table.size(), 1);
    QCOMPARE(table[0].LicHost, QStringLiteral("crhost"));
}

// The limit counts bytes of the space-joined names: "anna bert carl" is 14 bytes, so 13 drops the
// last name, and 3 is shorter than any single name.
void TestCollector::userListIsBounded()
{
    const QStringList users{"anna", "bert", "carl"};
    QCOMPARE(boundedUserList(users, 14), users); // "anna bert carl"
    QCOMPARE(boundedUserList(users, 13), (QStringList{"anna", "bert"}));
    QCOMPARE(boundedUserList(users, 3), QStringList());
    // Two letters that take more than three bytes once encoded do not fit a 3-byte limit.
    QCOMPARE(boundedUserList({QString(2, QChar(0xfc))}, 3), QStringList()); // bytes, not letters
}

QTEST_GUILESS_MAIN(TestCollector)
#include "tst_collector.moc"
