// The explorer's working-hours chart and summary read from a host's hourly buckets give what the
// samples themselves give: generated days with odd gaps, silent nights, denials, a changing
// size and ties for the peak, over hourly and daily peaks, with and without working hours.
#include "archive/ArchivePlanning.h"
#include "explorer/ExplorerPlanning.h"
#include "planning/HourBuckets.h"

#include <QRandomGenerator>
#include <QTest>

using namespace seatwatch;

namespace {

// Builds about eleven days of samples from 00:03 on first until last is passed: steps of 1 to 9
// minutes, with one step in 40 a gap of 30 to 149 minutes; in use drawn from 0 to the current
// size, and all remaining licences counted as the minimum free.
QVector<UsagePoint> generatedSamples(quint32 seed, const QDate &first, const QDate &last)
{
    QRandomGenerator rng(seed);
    QVector<UsagePoint> samples;
    int max = 6;
    for (QDateTime at = naiveTime(first, QTime(0, 3)); at.date() <= last;) {
        // Silent nights: no samples before 05:00 on days whose day of the month divides by 3.
        if (!(at.time().hour() < 5 && at.date().day() % 3 == 0)) {
            if (rng.bounded(300) == 0)
                max = 4 + int(rng.bounded(6));
            UsagePoint p;
            p.start = at;
            p.maxLicences = max;
            p.inUse = int(rng.bounded(max + 1));
            p.minAvailable = max - p.inUse;
            // Samples on the first day leave denied as it is; later ones get 0 to 2 denials, and
            // only when none is free.
            if (at.date() > first)
                p.denied = p.minAvailable == 0 ? qint64(rng.bounded(3)) : 0;
            samples.append(p);
        }
        at = at.addSecs(60 * (rng.bounded(40) == 0 ? 30 + int(rng.bounded(120)) : 1 + int(rng.bounded(9))));
    }
    return samples;
}

QString summaryText(const UsageSummary &s)
{
    // Formats every compared field on one line, so a failed comparison prints both summaries; the
    // average has nine decimals so tiny differences still show.
    return QStringLiteral("%1 samples, peak %2 at %3, sum/avg %4, p95 %5, %6 h none free, denied %7")
        .arg(s.samples).arg(s.peak).arg(s.peakAt.toString(Qt::ISODate)).arg(s.averageInUse, 0, 'f', 9)
        .arg(s.dailyPeakP95).arg(s.hoursExhausted).arg(s.events.denied ? QString::number(*s.events.denied) : "unknown");
}

} // namespace

class TestExplorerPlanning : public QObject {
    Q_OBJECT
private slots:
    void hoursGiveWhatSamplesGive_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("workingHours");
        for (quint32 seed : {7u, 8u, 9u})
            for (bool working : {false, true})
                QTest::addRow("seed %u%s", seed, working ? ", working hours" : "") << seed << working;
    }

    void hoursGiveWhatSamplesGive()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, workingHours);
        const QDate first(2026, 11, 29), last(2026, 12, 9);
        const QVector<UsagePoint> samples = generatedSamples(seed, first, last);
        const QVector<HourBucket> hours = hourBuckets(planningSeries(QStringLiteral("h"), samples));
        PlanningScope scope;
        scope.from = first.addDays(1);
        scope.to = last.addDays(-1);
        scope.filter.workingHoursOnly = workingHours;
        const UsageSummary expected = filteredSummary(samples, scope);
        // These guards keep the comparison from passing on too little data or on no denials at
        // all.
        QVERIFY(expected.samples > 500);
        QVERIFY(expected.events.denied.value_or(0) > 0);
        QCOMPARE(summaryText(hoursSummary(hours, scope)), summaryText(expected));
        // Both peak granularities must give the same points from hourly buckets as from the
        // samples.
        for (Granularity g : {Granularity::HourlyPeak, Granularity::DailyPeak}) {
            const QVector<UsagePoint> points = hourPoints(hours, scope, g);
            QVERIFY(!points.isEmpty());
            QCOMPARE(points, filteredPoints(samples, scope, g));
        }
    }
};

QTEST_GUILESS_MAIN(TestExplorerPlanning)
#include "tst_explorerplanning.moc"
