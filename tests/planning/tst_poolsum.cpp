#include "PlanningSeries.h"
#include "planning/PoolSizing.h"
#include "planning/PoolSum.h"

#include <QTest>

using namespace seatwatch;

namespace {

const QDate Monday(2026, 12, 7);

// Host a every 5 minutes on the hour's fives, host b every 10 minutes at minute 3, 13, 23.
QVector<HostSeries> twoHostsAtDifferentMinutes()
{
    HostSeries a{QStringLiteral("a"),
                 {planningSample(Monday, "10:00", 3, 10, 7), planningSample(Monday, "10:05", 5, 10, 5, 2),
                  planningSample(Monday, "10:10", 4, 10, 6), planningSample(Monday, "10:15", 2, 10, 8),
                  planningSample(Monday, "10:20", 6, 10, 4), planningSample(Monday, "10:25", 1, 10, 9)}};
    HostSeries b{QStringLiteral("b"),
                 {planningSample(Monday, "10:03", 7, 8, 1), planningSample(Monday, "10:13", 8, 8, 0),
                  planningSample(Monday, "10:23", 2, 8, 6)}};
    return {a, b};
}

} // namespace

class TestPoolSum : public QObject {
    Q_OBJECT
private slots:
    void bucketsNeverFinerThanTheSlowestHost_data();
    void bucketsNeverFinerThanTheSlowestHost();
    void denialsAddWhereKnown();
    void missedSampleLeavesNoHole();
    void poolFeedsTheOtherViews();
};

void TestPoolSum::bucketsNeverFinerThanTheSlowestHost_data()
{
    QTest::addColumn<qint64>("granularity");
    QTest::addColumn<qint64>("bucket");
    QTest::addColumn<QVector<int>>("inUse");
    QTest::addColumn<QVector<int>>("maxima");
    QTest::addColumn<QVector<int>>("available");
    // Each sample asked for: b's ten minutes win. 10:00: a 5 (of 3, 5), b 7; 10:10: a 4, b 8;
    // 10:20: a 6, b 2.
    QTest::newRow("each sample") << qint64(60) << qint64(600) << QVector<int>{12, 12, 8} << QVector<int>{18, 18, 18}
                                 << QVector<int>{6, 6, 10};
    QTest::newRow("hourly") << qint64(3600) << qint64(3600) << QVector<int>{14} << QVector<int>{18} << QVector<int>{4};
}

void TestPoolSum::bucketsNeverFinerThanTheSlowestHost()
{
    QFETCH(qint64, granularity);
    QFETCH(qint64, bucket);
    QFETCH(QVector<int>, inUse);
    QFETCH(QVector<int>, maxima);
    QFETCH(QVector<int>, available);
    const PoolSum pool = PoolSum::compute(twoHostsAtDifferentMinutes(), wholeDays(Monday, Monday), granularity);
    QCOMPARE(pool.bucketSecs(), bucket);
    QVector<int> gotInUse, gotMaxima, gotAvailable;
    for (const PoolBucket &b : pool.buckets()) {
        QCOMPARE(b.hosts, 2);
        gotInUse << b.inUse;
        gotMaxima << b.maxLicences;
        gotAvailable << b.available;
    }
    QCOMPARE(gotInUse, inUse);
    QCOMPARE(gotMaxima, maxima);
    QCOMPARE(gotAvailable, available);
    QCOMPARE(pool.buckets().first().start, QDateTime(Monday, QTime(10, 0), Qt::UTC));
}

void TestPoolSum::denialsAddWhereKnown()
{
    QVector<HostSeries> hosts = twoHostsAtDifferentMinutes();
    hosts[1].samples[0].deniedSincePrevious = 3;
    const PoolSum pool = PoolSum::compute(hosts, wholeDays(Monday, Monday), 60);
    QCOMPARE(pool.buckets()[0].denied, std::optional<int>(5)); // a's 2 at 10:05, b's 3 at 10:03
    QVERIFY(!pool.buckets()[1].denied);
    // A host that sampled nothing in the scope adds nothing.
    hosts.append({QStringLiteral("c"), {planningSample(Monday.addDays(1), "10:00", 9, 9, 0)}});
    QCOMPARE(PoolSum::compute(hosts, wholeDays(Monday, Monday), 60).buckets()[0].inUse, 12);
}

void TestPoolSum::missedSampleLeavesNoHole()
{
    // b misses 10:13 (still sampling every 10 minutes): its 10:03 sample stands for 20 minutes,
    // to 10:23, so the 10:10 bucket still has b's 7 of 8, not a pool of a alone.
    QVector<HostSeries> hosts = twoHostsAtDifferentMinutes();
    hosts[1].samples = {planningSample(Monday, "10:03", 7, 8, 1, 3), planningSample(Monday, "10:23", 2, 8, 6),
                        planningSample(Monday, "10:33", 3, 8, 5), planningSample(Monday, "10:43", 3, 8, 5)};
    const PoolSum pool = PoolSum::compute(hosts, wholeDays(Monday, Monday), 60);
    QCOMPARE(pool.bucketSecs(), qint64(600));
    QCOMPARE(pool.buckets()[1].hosts, 2);
    QCOMPARE(pool.buckets()[1].inUse, 4 + 7);
    QCOMPARE(pool.buckets()[1].maxLicences, 18);
    QVERIFY(!pool.buckets()[1].denied); // denials count at their own sample only
    QCOMPARE(pool.buckets()[0].denied, std::optional<int>(5));
    QCOMPARE(pool.buckets()[2].inUse, 6 + 2);
    // After a's last sample (10:25) nothing of a is carried on: 10:30 and 10:40 are b's alone.
    QCOMPARE(pool.buckets().size(), 5);
    QCOMPARE(pool.buckets()[3].hosts, 1);
}

void TestPoolSum::poolFeedsTheOtherViews()
{
    const PoolSum pool = PoolSum::compute(twoHostsAtDifferentMinutes(), wholeDays(Monday, Monday), 60);
    const HostSeries all = pool.asSeries();
    QCOMPARE(all.host, QStringLiteral("All hosts"));
    QCOMPARE(all.samples.size(), 3);
    QCOMPARE(all.samples[2].takenAt, QDateTime(Monday, QTime(10, 20), Qt::UTC));
    // Each bucket stands for its ten minutes: demand 12 at 10:00 and 10:10 is 20 minutes.
    const PoolSizing sizing = PoolSizing::compute(all, wholeDays(Monday, Monday));
    QCOMPARE(sizing.currentSize(), 18);
    for (const PoolSizeRow &row : sizing.rows())
        if (row.size == 12)
            QCOMPARE(row.hoursShort, 1200 / 3600.0);
}

QTEST_GUILESS_MAIN(TestPoolSum)
#include "tst_poolsum.moc"
