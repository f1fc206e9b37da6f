// The demo's busy day (scripts/demo-day.sh) on a real simulated history: whenever the demo is
// laid out, a recent day file shows a working day with every licence in use at times, from
// 07:00 and never past the minute the script ran: today up to then, or yesterday's whole day
// when run before 10:00. The month file's line for that day is its peak. Read back with the
// program's own reader; imported into the archive and followed by a live sample, its denials
// stay unknown, as a day file's are.
#include "TempProgramFolder.h"
#include "archive/SampleArchive.h"
#include "collector/MonthFile.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/ProgramFolder.h"

#include <QProcess>
#include <QTest>

using namespace seatwatch;

namespace {

bool run(const QString &program, const QStringList &arguments, const QString &folder, QByteArray *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = p.readAll();
    return ok;
}

} // namespace

class TestDemoDay : public QObject {
    Q_OBJECT
private slots:
    void aRecentDayIsBusy_data();
    void aRecentDayIsBusy();
};

void TestDemoDay::aRecentDayIsBusy_data()
{
    QTest::addColumn<QString>("now"); // empty: the script reads the clock
    QTest::addColumn<bool>("yesterday");
    QTest::addColumn<QString>("lastSample"); // empty: at most the minute the script ran
    QTest::newRow("afternoon") << "14:05" << false << "14:00";
    QTest::newRow("evening") << "22:30" << false << "19:00";
    QTest::newRow("from ten") << "10:00" << false << "10:00";
    // Too little of today to show: yesterday's whole working day instead, nothing of the future.
    QTest::newRow("at night") << "03:00" << true << "19:00";
    QTest::newRow("early morning") << "09:55" << true << "19:00";
    QTest::newRow("the clock's own time") << "" << false << ""; // yesterday's before 10:00
}

void TestDemoDay::aRecentDayIsBusy()
{
    QFETCH(QString, now);
    QFETCH(bool, yesterday);
    QFETCH(QString, lastSample);
    TempProgramFolder folder;
    const QString collector = folder.file(collectorFileName());
    QVERIFY(QFile::copy(QStringLiteral(GETLICDATA_PATH), collector));
    QVERIFY(QFile::setPermissions(collector, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(folder.writeFile(QStringLiteral("getLicData.conf"), "mode=simulate\nhost=licsrv01\n"));
    QByteArray output;
    QVERIFY2(run(collector, {"--backfill", "10"}, folder.path(), &output), output.constData());

    const QDateTime before = QDateTime::currentDateTime();
    if (now.isEmpty())
        yesterday = before.time() < QTime(10, 0);
    QStringList arguments{QStringLiteral(SEATWATCH_SOURCE_DIR "/scripts/demo-day.sh"), folder.file("data")};
    if (!now.isEmpty())
        arguments << now;
    QVERIFY2(run(QStringLiteral("bash"), arguments, folder.path(), &output), output.constData());
    const QDateTime ran = QDateTime::currentDateTime();

    if (ran.date() != before.date() || (now.isEmpty() && yesterday != (ran.time() < QTime(10, 0))))
        QSKIP("the script ran across midnight or across 10:00");
    const QDate day = before.date().addDays(yesterday ? -1 : 0);
    LicTable samples;
    const LicLoadResult read = readLicFile(ProgramFolder(folder.path()).dayFile(day), samples);
    QVERIFY(read.ok);
    QCOMPARE(read.shortLines, 0);
    QVERIFY(!samples.isEmpty());
    QCOMPARE(samples.constFirst().TTime, QStringLiteral("07:00"));
    if (!lastSample.isEmpty())
        QCOMPARE(samples.constLast().TTime, lastSample);
    int exhausted = 0;
    for (const LicData &d : std::as_const(samples)) {
        QCOMPARE(d.TDate, day.toString(QStringLiteral("MM-dd-yyyy")));
        QCOMPARE(d.LicHost, QStringLiteral("licsrv01"));
        if (now.isEmpty())
            QVERIFY2(QDateTime(day, QTime::fromString(d.TTime, QStringLiteral("HH:mm"))) <= ran, qPrintable(d.TTime));
        exhausted += d.AvailableLicense <= 0 ? 1 : 0;
    }
    QVERIFY2(exhausted > 0, "no sample with every licence in use"); // the ceiling is reached

    // The month file names that day's peak once, as the collector would have written it, and
    // keeps its days in order.
    LicTable month;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).monthFile(day), month).ok);
    int lines = 0;
    for (qsizetype i = 0; i < month.size(); ++i) {
        if (month.at(i).TDate == samples.constFirst().TDate) {
            ++lines;
            QCOMPARE(month.at(i), monthRecord(peakSample(samples), day));
        }
        if (i > 0)
            QVERIFY(month.at(i - 1).TDate < month.at(i).TDate);
    }
    QCOMPARE(lines, 1);

    // Into the archive and one live sample after it: the copied day's denials are unknown,
    // sample by sample and, when it is not the live sample's day, for the day as a whole.
    QVERIFY2(run(collector, {"--import"}, folder.path(), &output), output.constData());
    QVERIFY2(run(collector, {}, folder.path(), &output), output.constData());
    LicTable today;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).dayFile(before.date()), today).ok);
    const QString live = today.constLast().TTime;
    ArchiveLocation location;
    location.kind = ArchiveLocation::Kind::Sqlite;
    location.sqlitePath = ProgramFolder(folder.path()).archiveFile();
    SampleArchive archive;
    QString error;
    QVERIFY2(archive.openForReading(location, 10000, &error), qPrintable(error));
    QVector<UsagePoint> points;
    QVERIFY2(archive.series("licsrv01", day, day, Granularity::EachSample, points, &error), qPrintable(error));
    int copied = 0;
    for (const UsagePoint &p : std::as_const(points)) {
        if (!yesterday && p.start.time().toString(QStringLiteral("HH:mm")) == live)
            continue; // the live sample's own
        ++copied;
        QVERIFY2(!p.denied, qPrintable(p.start.toString()));
    }
    QVERIFY(copied >= samples.size() - 1);
    if (yesterday) {
        EventTotals totals;
        QVERIFY(archive.eventTotals("licsrv01", day, day, totals, &error));
        QVERIFY(!totals.denied);
    }
}

QTEST_GUILESS_MAIN(TestDemoDay)
#include "tst_demoday.moc"
