#include "PlanningSeries.h"
#include "planning/PeakTrend.h"

#include <QTest>

#include <functional>

using namespace seatwatch;

namespace {

const QDate FirstMonday(2026, 11, 2);

// One sample a day at 10:00 (and a quieter one at 15:00) for days 0..count-1 with the peak
// the function gives; a pool of ceiling.
HostSeries dailySeries(int count, const std::function<int(int)> &peakOf, int ceiling = 30)
{
    HostSeries s;
    for (int d = 0; d < count; ++d) {
        const QDate day = FirstMonday.addDays(d);
        s.samples.append(planningSample(day, "10:00", peakOf(d), ceiling, ceiling - peakOf(d)));
        s.samples.append(planningSample(day, "15:00", 0, ceiling, ceiling));
    }
    return s;
}

PlanningScope scopeOf(int days, bool workingHoursOnly = false)
{
    return wholeDays(FirstMonday, FirstMonday.addDays(days - 1), workingHoursOnly);
}

} // namespace

class TestPeakTrend : public QObject {
    Q_OBJECT
private slots:
    void dailyPeaksAndWeeklyP95();
    void crossingDateByHand_data();
    void crossingDateByHand();
    void weekendsLeftOutWithWorkingHours();
    void fewerThan14DaysNoForecast();
};

void TestPeakTrend::dailyPeaksAndWeeklyP95()
{
    const QVector<int> peaks = {5, 9, 1, 1, 1, 1, 1, 2, 3};
    const PeakTrend t = PeakTrend::compute(dailySeries(peaks.size(), [&](int d) { return peaks[d]; }), scopeOf(9));
    QCOMPARE(t.days().size(), 9);
    QCOMPARE(t.days()[1].peak, 9);
    QCOMPARE(t.days()[1].ceiling, 30);
    // Nearest rank of at most seven values is the highest: days 0-6 and 1-7 still hold the 9,
    // days 2-8 no longer do.
    QCOMPARE(t.days()[0].p95Window, 5);
    QCOMPARE(t.days()[6].p95Window, 9);
    QCOMPARE(t.days()[7].p95Window, 9);
    QCOMPARE(t.days()[8].p95Window, 3);
}

void TestPeakTrend::crossingDateByHand_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("ceiling");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<double>("slope");
    QTest::addColumn<QString>("note");
    // Peaks 10 + d: slope 1, reaches 30 after 20 days.
    QTest::newRow("rising by one a day") << 14 << 30 << 0 << 1.0 << "reaches the ceiling of 30 on 2026-11-22";
    // Peaks 10, 12, 10, 12, ...: slope 7 / 227.5, intercept 10.8, reaches 12 at x = 1.2 / slope = 39.
    QTest::newRow("zigzag") << 14 << 12 << 1 << 7 / 227.5 << "reaches the ceiling of 12 on 2026-12-11";
    QTest::newRow("falling") << 20 << 30 << 2 << -1.0 << "the trend is falling";
    QTest::newRow("flat") << 20 << 30 << 3 << 0.0 << "not within 12 months";
    // One a day from 1000 needs 2000 days to reach 3000.
    QTest::newRow("too slow") << 20 << 3000 << 4 << 1.0 << "not within 12 months";
    QTest::newRow("already there") << 14 << 20 << 5 << 0.0 << "reaches the ceiling of 20 on 2026-11-02";
}

void TestPeakTrend::crossingDateByHand()
{
    QFETCH(int, days);
    QFETCH(int, ceiling);
    QFETCH(int, pattern);
    QFETCH(double, slope);
    QFETCH(QString, note);
    const std::function<int(int)> patterns[] = {
        [](int d) { return 10 + d; },
        [](int d) { return d % 2 ? 12 : 10; },
        [](int d) { return 29 - d; },
        [](int) { return 10; },
        [](int d) { return 1000 + d; },
        [](int) { return 20; },
    };
    const PeakTrend t = PeakTrend::compute(dailySeries(days, patterns[pattern], ceiling), scopeOf(days));
    QVERIFY(t.hasTrend());
    QVERIFY2(qAbs(t.slopePerDay() - slope) < 1e-9, qPrintable(QString::number(t.slopePerDay(), 'g', 12)));
    QCOMPARE(t.note(), note);
    QCOMPARE(bool(t.reachesCeiling()), note.startsWith(QLatin1String("reaches")));
}

void TestPeakTrend::weekendsLeftOutWithWorkingHours()
{
    // Four weeks: weekdays on the line 10 + d, weekends idle at 0.
    const auto peakOf = [](int d) { return FirstMonday.addDays(d).dayOfWeek() > 5 ? 0 : 10 + d; };
    const HostSeries series = dailySeries(28, peakOf);
    const PeakTrend working = PeakTrend::compute(series, scopeOf(28, true));
    QCOMPARE(working.days().size(), 20);
    QVERIFY(qAbs(working.slopePerDay() - 1.0) < 1e-9);
    QVERIFY(qAbs(working.trendAt(FirstMonday) - 10.0) < 1e-9);
    QCOMPARE(working.note(), QStringLiteral("reaches the ceiling of 30 on 2026-11-22"));

    const PeakTrend allDays = PeakTrend::compute(series, scopeOf(28));
    QCOMPARE(allDays.days().size(), 28);
    QVERIFY(qAbs(allDays.slopePerDay() - 1.0) > 0.01); // the idle weekends bend the line
}

void TestPeakTrend::fewerThan14DaysNoForecast()
{
    const PeakTrend t = PeakTrend::compute(dailySeries(13, [](int d) { return 10 + d; }), scopeOf(30));
    QCOMPARE(t.days().size(), 13);
    QVERIFY(!t.hasTrend());
    QVERIFY(!t.reachesCeiling());
    QCOMPARE(t.note(), QStringLiteral("no forecast: 13 days of data, at least 14 days are needed for a trend"));
    // Fourteen weekdays with working hours only take almost three weeks.
    const PeakTrend twoWeeks = PeakTrend::compute(dailySeries(14, [](int d) { return 10 + d; }), scopeOf(14, true));
    QCOMPARE(twoWeeks.days().size(), 10);
    QVERIFY(!twoWeeks.hasTrend());
}

QTEST_GUILESS_MAIN(TestPeakTrend)
#include "tst_peaktrend.moc"
