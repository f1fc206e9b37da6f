/*
 * Checks that WorkingHours parses an "HH:mm-HH:mm" span and counts a moment as inside only on
 * Monday to Friday, from the start minute up to but not including the end. It also checks that
 * secsWithin clips a stretch of seconds to those minutes, even across a weekend. HoursFilter must
 * give the same figures when workingHoursOnly is set and count everything otherwise. All times are
 * built in UTC, so no local offset or daylight shift moves them.
 */
#include "data/WorkingHours.h"

#include <QTest>

using namespace seatwatch;

// 2026-12-07 is a Monday.
static QDateTime at(int day, const char *hhmm)
{
    return QDateTime(QDate(2026, 12, day), QTime::fromString(QLatin1String(hhmm), QStringLiteral("HH:mm")), Qt::UTC);
}

class TestWorkingHours : public QObject {
    Q_OBJECT
private slots:
    void containsWeekdayMinutesOnly_data();
    void containsWeekdayMinutesOnly();
    void coverIsClipped_data();
    void coverIsClipped();
    void filterOffCountsEverything();
};

void TestWorkingHours::containsWeekdayMinutesOnly_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("inside");
    QTest::newRow("Monday at the start") << "07:00-19:00" << at(7, "07:00") << true;
    QTest::newRow("Monday a minute early") << "07:00-19:00" << at(7, "06:59") << false;
    QTest::newRow("Friday last minute") << "07:00-19:00" << at(11, "18:59") << true;
    // The end minute itself is outside: 07:00-19:00 covers 18:59 but not 19:00.
    QTest::newRow("end is outside") << "07:00-19:00" << at(11, "19:00") << false;
    QTest::newRow("Saturday") << "07:00-19:00" << at(12, "10:00") << false;
    QTest::newRow("Sunday") << "07:00-19:00" << at(13, "10:00") << false;
    // 24:00 is accepted as an end, which makes 23:59 the last minute inside.
    QTest::newRow("to midnight") << "06:00-24:00" << at(8, "23:59") << true;
    QTest::newRow("half hours") << "08:30-17:15" << at(8, "08:29") << false;
}

void TestWorkingHours::containsWeekdayMinutesOnly()
{
    QFETCH(QString, hours);
    QFETCH(QDateTime, time);
    QFETCH(bool, inside);
    WorkingHours h;
    QVERIFY(WorkingHours::parse(hours, h, nullptr));
    QCOMPARE(h.contains(time), inside);
}

void TestWorkingHours::coverIsClipped_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<qint64>("within");
    QTest::newRow("inside") << at(7, "10:00") << qint64(600) << qint64(600);
    // 06:58 plus 180 s runs to 07:01, and only 07:00 to 07:01 falls within the hours, giving 60 s.
    QTest::newRow("across the start") << at(7, "06:58") << qint64(180) << qint64(60);
    QTest::newRow("across the end") << at(7, "18:59") << qint64(120) << qint64(60);
    QTest::newRow("night") << at(7, "20:00") << qint64(3600) << qint64(0);
    QTest::newRow("Saturday") << at(12, "10:00") << qint64(600) << qint64(0);
    // Friday 18:00-19:00, nothing at the weekend, Monday 07:00-18:00.
    QTest::newRow("over a weekend") << at(11, "18:00") << qint64(3 * 86400) << qint64(3600 + 11 * 3600);
    QTest::newRow("nothing") << at(7, "10:00") << qint64(0) << qint64(0);
}

void TestWorkingHours::coverIsClipped()
{
    QFETCH(QDateTime, from);
    QFETCH(qint64, secs);
    QFETCH(qint64, within);
    // A default WorkingHours is 07:00-19:00, as filterOffCountsEverything checks, and every row
    // above relies on that span.
    QCOMPARE(WorkingHours().secsWithin(from, secs), within);
    HoursFilter filter;
    filter.workingHoursOnly = true;
    QCOMPARE(filter.secsWithin(from, secs), within);
    QCOMPARE(filter.contains(from), WorkingHours().contains(from));
}

void TestWorkingHours::filterOffCountsEverything()
{
    HoursFilter filter;
    // With workingHoursOnly left unset, the filter takes in a Saturday at 03:00 and counts all 600
    // s.
    QVERIFY(filter.contains(at(12, "03:00")));
    QCOMPARE(filter.secsWithin(at(12, "03:00"), 600), qint64(600));
    QCOMPARE(WorkingHours().text(), QStringLiteral("07:00-19:00"));
}

QTEST_GUILESS_MAIN(TestWorkingHours)
#include "tst_workinghours.moc"
