// The demo's busy day (scripts/demo-day.sh) on a real simulated history: whenever the demo is
// laid out, today's day file shows a working day with every licence in use at times, dated
// today, from 07:00 up to the time given (the whole day before 10:00), and the month file's
// line for today is that day's peak. Read back with the program's own reader.
#include "TempProgramFolder.h"
#include "collector/MonthFile.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/ProgramFolder.h"

#include <QProcess>
#include <QTest>

using namespace seatwatch;

class TestDemoDay : public QObject {
    Q_OBJECT
private slots:
    void todayIsABusyDay_data();
    void todayIsABusyDay();
};

void TestDemoDay::todayIsABusyDay_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("lastSample");
    QTest::newRow("afternoon") << "14:05" << "14:00";
    QTest::newRow("evening") << "22:30" << "19:00";
    // Too little of the day to show yet: the whole working day instead.
    QTest::newRow("at night") << "03:00" << "19:00";
    QTest::newRow("early morning") << "09:55" << "19:00";
}

void TestDemoDay::todayIsABusyDay()
{
    QFETCH(QString, now);
    QFETCH(QString, lastSample);
    TempProgramFolder folder;
    const QString collector = folder.file(collectorFileName());
    QVERIFY(QFile::copy(QStringLiteral(GETLICDATA_PATH), collector));
    QVERIFY(QFile::setPermissions(collector, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(folder.writeFile(QStringLiteral("getLicData.conf"), "mode=simulate\nhost=licsrv01\n"));
    QProcess backfill;
    backfill.setWorkingDirectory(folder.path());
    backfill.start(collector, {"--backfill", "10"});
    QVERIFY(backfill.waitForFinished(120000) && backfill.exitCode() == 0);

    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(SEATWATCH_SOURCE_DIR "/scripts/demo-day.sh"), folder.file("data"), now});
    QVERIFY(script.waitForFinished(60000));
    QVERIFY2(script.exitCode() == 0, script.readAll().constData());

    const QDate today = QDate::currentDate();
    LicTable day;
    const LicLoadResult read = readLicFile(ProgramFolder(folder.path()).dayFile(today), day);
    QVERIFY(read.ok);
    QCOMPARE(read.shortLines, 0);
    QVERIFY(!day.isEmpty());
    QCOMPARE(day.constFirst().TTime, QStringLiteral("07:00"));
    QCOMPARE(day.constLast().TTime, lastSample);
    int exhausted = 0;
    for (const LicData &d : day) {
        QCOMPARE(d.TDate, today.toString(QStringLiteral("MM-dd-yyyy")));
        QCOMPARE(d.LicHost, QStringLiteral("licsrv01"));
        exhausted += d.AvailableLicense <= 0 ? 1 : 0;
    }
    QVERIFY2(exhausted > 0, "no sample with every licence in use"); // the ceiling is reached

    // The month file names today's peak, as the collector would have written it.
    LicTable month;
    QVERIFY(readLicFile(ProgramFolder(folder.path()).monthFile(today), month).ok);
    QCOMPARE(month.constLast(), monthRecord(peakSample(day), today));
    int todays = 0;
    for (const LicData &d : month)
        todays += d.TDate == day.constFirst().TDate ? 1 : 0;
    QCOMPARE(todays, 1);
}

QTEST_GUILESS_MAIN(TestDemoDay)
#include "tst_demoday.moc"
