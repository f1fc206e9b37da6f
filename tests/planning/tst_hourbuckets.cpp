// A host's samples per clock hour: one small day worked out by hand (covers split at the hour,
// denials and the size today in the hour a sample was taken, demand levels), the archive's
// text of the demand column, and the property the archive relies on: gathering each day
// apart and merging gives exactly the buckets of the whole series.
#include "PlanningSeries.h"

#include "planning/HourBuckets.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace seatwatch;

namespace {

const QDate monday(2026, 12, 7);

qint64 hourOf(const QDate &day, int hour)
{
    return (daySecs(day) + hour * SecsPerHour) / SecsPerHour;
}

} // namespace

class tst_HourBuckets : public QObject {
    Q_OBJECT
private slots:
    void dayByHand()
    {
        // Period 20 min (gaps 20, 20, 25 -> median 20). 09:20 covers to 09:40, 09:40 to 10:05
        // (25 min, split 20 + 5), 10:05 covers one period to 10:25.
        HostSeries series{QStringLiteral("h"),
                          {planningSample(monday, "09:00", 3, 5, 2),
                           planningSample(monday, "09:20", 5, 5, 0, 2),
                           planningSample(monday, "09:40", 4, 5, 1),
                           planningSample(monday, "10:05", 1, 6, 5, 0)}};
        const QVector<HourBucket> buckets = hourBuckets(series);
        QCOMPARE(buckets.size(), 2);
        const HourBucket &nine = buckets[0];
        QCOMPARE(nine.hour, hourOf(monday, 9));
        QCOMPARE(nine.samples, 3);
        QCOMPARE(nine.samplesWithDenials, 1);
        QCOMPARE(nine.coveredSecs, 60 * 60);
        QCOMPARE(nine.noneFreeSecs, 20 * 60);
        QCOMPARE(nine.peak, 5);
        QCOMPARE(nine.takenPeak, 5);
        QCOMPARE(nine.lastMaxLicences, 5);
        QCOMPARE(nine.lowAvailable, 0);
        QCOMPARE(nine.takenLowAvailable, 0);
        QCOMPARE(nine.sumInUse, 3 + 5 + 4);
        QCOMPARE(nine.peakAt, QDateTime(monday, QTime(9, 20), Qt::UTC));
        QCOMPARE(nine.denied, std::optional<qint64>(2));
        // Demand: 3 for 20 min; 5 + 2 denied = 7 for 20 min; 4 for 20 min of 09:40's 25.
        QCOMPARE(nine.demand, (QVector<DemandShare>{{3, 1200, std::nullopt}, {4, 1200, std::nullopt}, {7, 1200, 2}}));
        const HourBucket &ten = buckets[1];
        QCOMPARE(ten.hour, hourOf(monday, 10));
        QCOMPARE(ten.coveredSecs, 25 * 60);
        // 09:40's 4 in use reaches into ten o'clock; only 10:05 was taken in it.
        QCOMPARE(ten.peak, 4);
        QCOMPARE(ten.takenPeak, 1);
        QCOMPARE(ten.ceiling, 6);
        QCOMPARE(ten.takenCeiling, 6);
        QCOMPARE(ten.lastMaxLicences, 6);
        // The fewest free: 09:40's 1 reaches into the hour; of those taken in it, 10:05's 5.
        QCOMPARE(ten.lowAvailable, 1);
        QCOMPARE(ten.takenLowAvailable, 5);
        QCOMPARE(ten.sumInUse, 1);
        QCOMPARE(ten.peakAt, QDateTime(monday, QTime(10, 5), Qt::UTC));
        QCOMPARE(ten.samples, 1);
        QCOMPARE(ten.denied, std::optional<qint64>(0)); // known to be none, not unknown
        QCOMPARE(ten.demand, (QVector<DemandShare>{{1, 1200, 0}, {4, 300, std::nullopt}}));

    }

    void scopeKeepsWholeHours()
    {
        HourBucket early, late;
        early.hour = hourOf(monday, 6);
        late.hour = hourOf(monday, 7);
        PlanningScope scope = wholeDays(monday, monday, true); // 07:00-19:00 on weekdays
        QVERIFY(!scopeKeepsHour(scope, early));
        QVERIFY(scopeKeepsHour(scope, late));
        HourBucket sunday;
        sunday.hour = hourOf(monday.addDays(6), 10);
        QVERIFY(!scopeKeepsHour(wholeDays(monday, monday.addDays(6), true), sunday));
        QVERIFY(scopeKeepsHour(wholeDays(monday, monday.addDays(6)), sunday));
        QVERIFY(!scopeKeepsHour(wholeDays(monday.addDays(1), monday.addDays(6)), late));
    }

    void demandText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("known and unknown denials") << QStringLiteral("3:1200: 7:600:2") << true;
        QTest::newRow("two fields") << QStringLiteral("3:1200") << false;
        QTest::newRow("not a number") << QStringLiteral("3:x:") << false;
        QTest::newRow("not ascending") << QStringLiteral("7:1:1 3:1:") << false;
        QTest::newRow("a level twice") << QStringLiteral("3:1: 3:2:") << false;
    }
    void demandText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QVector<DemandShare> demand;
        QCOMPARE(parseDemandText(text, demand), valid);
        if (valid)
            QCOMPARE(seatwatch::demandText(demand), text);
    }

    // Denials near the 64-bit limit in two parts of one hour merge to the largest count, in
    // the hour and in its demand's share alike, as every other sum of them does.
    void mergedDenialsSaturate()
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        HourBucket into;
        into.denied = most - 1;
        into.demand = {DemandShare{5, 60, most - 1}};
        HourBucket from;
        from.denied = 7;
        from.demand = {DemandShare{5, 60, 7}};
        mergeBucket(into, from);
        QCOMPARE(into.denied, std::optional<qint64>(most));
        QCOMPARE(into.demand, (QVector<DemandShare>{DemandShare{5, 120, most}}));
    }

    // The archive keeps each day's buckets apart and merges them when read: that must give
    // what the whole series gives, whatever the sampling (gaps, changing periods, nights
    // without samples, a day's last cover reaching past midnight).
    void daysApartMergeToTheWhole()
    {
        QRandomGenerator rng(20261213);
        for (int round = 0; round < 20; ++round) {
            HostSeries series{QStringLiteral("h"), {}};
            QDateTime at(monday, QTime(21, 0), Qt::UTC);
            const int count = 200 + int(rng.bounded(400));
            for (int i = 0; i < count; ++i) {
                const int step = rng.bounded(10) == 0 ? int(rng.bounded(600)) : (round % 3 == 0 ? 5 : 1 + int(rng.bounded(15)));
                at = at.addSecs(60LL * step);
                PlanningSample s;
                s.takenAt = at;
                s.maxLicences = 10 + int(rng.bounded(3));
                s.inUse = int(rng.bounded(s.maxLicences + 1));
                s.available = s.maxLicences - s.inUse;
                if (rng.bounded(3) > 0)
                    s.deniedSincePrevious = int(rng.bounded(3));
                series.samples.append(s);
            }
            QVector<HourBucket> apart;
            for (qsizetype first = 0; first < series.samples.size();) {
                const QDate day = series.samples[first].takenAt.date();
                qsizetype end = first;
                while (end < series.samples.size() && series.samples[end].takenAt.date() == day)
                    ++end;
                apart += hourBuckets(HostSeries{series.host, series.samples.mid(first, end - first)});
                first = end;
            }
            QCOMPARE(mergedBuckets(apart), hourBuckets(series));
        }
    }
};

QTEST_GUILESS_MAIN(tst_HourBuckets)
#include "tst_hourbuckets.moc"
