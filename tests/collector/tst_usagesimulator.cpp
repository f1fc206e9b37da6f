#include "collector/LicReportParser.h"
#include "collector/UsageSimulator.h"

#include <QSet>
#include <QTest>

using namespace seatwatch;

class TestUsageSimulator : public QObject {
    Q_OBJECT
private slots:
    void sameSeedSameDay();
    void samplesAreConsistent();
    void workingDayHasItsShape();
    void samplingGrid();
};

namespace {

QList<QDate> weekdays(int count)
{
    QList<QDate> days;
    for (QDate d(2026, 3, 2); days.size() < count; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            days.append(d);
    }
    return days;
}

} // namespace

void TestUsageSimulator::sameSeedSameDay()
{
    const UsageSimulator a(42), b(42), other(43);
    bool differs = false;
    for (const QTime &t : UsageSimulator::workingDayTimes()) {
        const QDateTime when(QDate(2026, 12, 7), t);
        QCOMPARE(a.reportAt(when), b.reportAt(when));
        differs = differs || a.at(when).users != other.at(when).users;
    }
    QVERIFY(differs);
}

void TestUsageSimulator::samplesAreConsistent()
{
    const UsageSimulator sim(7, QStringLiteral("demo-host"));
    const QSet<QString> pool(UsageSimulator::userPool().begin(), UsageSimulator::userPool().end());
    for (const QDate &day : weekdays(5)) {
        for (const QTime &t : UsageSimulator::workingDayTimes()) {
            const QDateTime when(day, t);
            const UsageSimulator::Snapshot s = sim.at(when);
            LicReport report;
            QString error;
            QVERIFY2(parseLicReport(sim.reportAt(when), report, &error), qPrintable(error));
            QCOMPARE(report.host, QStringLiteral("demo-host"));
            QCOMPARE(int(report.maxLicenses), 25);
            QCOMPARE(int(report.currentUsers), s.users.size());
            QCOMPARE(report.currentUsers + report.availableLicenses, 25);
            QCOMPARE(report.users, s.users);
            QVERIFY(s.users.size() <= 25);
            QVERIFY(s.waiting == 0 || s.users.size() == 25); // nobody waits while a licence is free
            for (const QString &u : s.users)
                QVERIFY(pool.contains(u));
            QCOMPARE(QSet<QString>(s.users.begin(), s.users.end()).size(), s.users.size());
        }
    }
}

void TestUsageSimulator::workingDayHasItsShape()
{
    const UsageSimulator sim(1);
    const QList<QDate> days = weekdays(40);
    auto total = [&](const QTime &t) {
        int sum = 0;
        for (const QDate &d : days)
            sum += sim.at(QDateTime(d, t)).users.size();
        return sum;
    };
    QCOMPARE(total(QTime(6, 30)), 0);
    QCOMPARE(total(QTime(19, 30)), 0);
    QVERIFY(total(QTime(7, 30)) < total(QTime(8, 30)));  // arrivals
    QVERIFY(total(QTime(8, 30)) < total(QTime(10, 30)));
    QVERIFY(total(QTime(12, 30)) < total(QTime(10, 30))); // lunch dip
    QVERIFY(total(QTime(12, 30)) < total(QTime(14, 30)));
    QVERIFY(total(QTime(18, 30)) < total(QTime(16, 30))); // departures

    int daysFull = 0;
    for (const QDate &d : days) {
        int peak = 0;
        for (const QTime &t : UsageSimulator::workingDayTimes())
            peak = qMax(peak, int(sim.at(QDateTime(d, t)).users.size()));
        daysFull += peak == 25;
    }
    QVERIFY2(daysFull > 0 && daysFull < days.size(), qPrintable(QString::number(daysFull)));

    int weekendTotal = 0;
    for (QDate d(2026, 3, 7); d < QDate(2026, 4, 30); d = d.addDays(7))
        weekendTotal += sim.at(QDateTime(d, QTime(10, 30))).users.size();
    QVERIFY(weekendTotal * 10 < total(QTime(10, 30))); // weekends are quiet
}

void TestUsageSimulator::samplingGrid()
{
    const QList<QTime> all = UsageSimulator::workingDayTimes();
    QCOMPARE(all.size(), 73);
    QCOMPARE(all.front(), QTime(7, 0));
    QCOMPARE(all.back(), QTime(19, 0));
    const QList<QTime> morning = UsageSimulator::workingDayTimes(QTime(9, 5));
    QCOMPARE(morning.size(), 13);
    QCOMPARE(morning.back(), QTime(9, 0));
    QVERIFY(UsageSimulator::workingDayTimes(QTime(6, 59)).isEmpty());
}

QTEST_GUILESS_MAIN(TestUsageSimulator)
#include "tst_usagesimulator.moc"
