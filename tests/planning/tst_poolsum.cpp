#include "PlanningSeries.h"
#include "planning/PoolSizing.h"
#include "planning/PoolSum.h"

#include <QRandomGenerator>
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

// A host over days first..last sampled every `period` seconds from minute `offset`, with missed
// samples, an outage of some hours, nights without sampling on some days, the size changing
// and denials known only from the third day on.
HostSeries generatedHost(const QString &name, QRandomGenerator &rng, const QDate &first, const QDate &last,
                         qint64 period, qint64 offset)
{
    HostSeries series{name, {}};
    int maxLicences = 4 + int(rng.bounded(8));
    for (qint64 at = daySecs(first) + offset, end = daySecs(last.addDays(1)); at < end;) {
        const QDateTime when = QDateTime::fromSecsSinceEpoch(at, Qt::UTC);
        const bool night = when.time().hour() < 6 && when.date().day() % 2 == 0;
        if (!night && rng.bounded(12) != 0) {
            if (rng.bounded(200) == 0)
                maxLicences = 4 + int(rng.bounded(8));
            PlanningSample s;
            s.takenAt = when;
            s.maxLicences = maxLicences;
            s.inUse = int(rng.bounded(maxLicences + 1));
            s.available = maxLicences - s.inUse;
            if (when.date() > first.addDays(1))
                s.deniedSincePrevious = s.available == 0 ? int(rng.bounded(3)) : 0;
            series.samples.append(s);
        }
        at += rng.bounded(150) == 0 ? period * (2 + qint64(rng.bounded(200))) : period;
    }
    return series;
}

QStringList poolRows(const PoolSum &pool)
{
    QStringList rows;
    for (const PoolBucket &b : pool.buckets())
        rows << QStringLiteral("%1 in use %2 of %3, %4 free, %5 host(s), denied %6")
                    .arg(b.start.toString(Qt::ISODate)).arg(b.inUse).arg(b.maxLicences).arg(b.available).arg(b.hosts)
                    .arg(b.denied ? QString::number(*b.denied) : QStringLiteral("unknown"));
    return rows;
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
    void hoursGiveWhatSamplesGive_data();
    void hoursGiveWhatSamplesGive();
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
    // Each bucket stands for its ten minutes: demand 12 or more at 10:00 and 10:10, above 11, is
    // 20 minutes.
    const PoolSizing sizing = PoolSizing::compute(all, wholeDays(Monday, Monday));
    QCOMPARE(sizing.currentSize(), 18);
    for (const PoolSizeRow &row : sizing.rows())
        if (row.size == 11)
            QCOMPARE(row.hoursShort, 1200 / 3600.0);
    // A bucket stands for its length even when it is its day's only one: the hourly pool (14
    // in use at 10:00) is short of 13 for the whole hour, not for a minute.
    const PoolSum hourly = PoolSum::compute(twoHostsAtDifferentMinutes(), wholeDays(Monday, Monday), 3600);
    const PoolSizing perHour = PoolSizing::compute(hourly.asSeries(), wholeDays(Monday, Monday));
    bool seen = false;
    for (const PoolSizeRow &row : perHour.rows()) {
        if (row.size == 13) {
            QCOMPARE(row.hoursShort, 1.0);
            seen = true;
        }
    }
    QVERIFY(seen);
}

void TestPoolSum::hoursGiveWhatSamplesGive_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qint64>("bucket");
    QTest::addColumn<bool>("workingHours");
    for (quint32 seed : {1u, 2u, 3u})
        for (qint64 bucket : {qint64(3600), qint64(86400)})
            for (bool working : {false, true})
                QTest::addRow("seed %u, %lld s%s", seed, bucket, working ? ", working hours" : "")
                    << seed << bucket << working;
}

// "All hosts" per hour or day from the hosts' hourly buckets equals the pool of their samples:
// hosts sampled every minute, 5 and 10 minutes and every hour at odd minutes, with missed
// samples, outages, silent nights and a range that starts and ends inside the series.
void TestPoolSum::hoursGiveWhatSamplesGive()
{
    QFETCH(quint32, seed);
    QFETCH(qint64, bucket);
    QFETCH(bool, workingHours);
    QRandomGenerator rng(seed);
    const QDate first = Monday.addDays(-1), last = Monday.addDays(4);
    QVector<HostSeries> series;
    QVector<HostBuckets> hours;
    const qint64 periods[][2] = {{60, 0}, {300, 120}, {600, 420}, {3600, 1500}};
    for (const auto &p : periods) {
        series.append(generatedHost(QStringLiteral("h%1").arg(p[0]), rng, first, last, p[0], p[1]));
        hours.append({series.last().host, hourBuckets(series.last())});
    }
    const PlanningScope scope = wholeDays(Monday, Monday.addDays(2), workingHours);
    const PoolSum fromSamples = PoolSum::compute(series, scope, bucket);
    QCOMPARE(fromSamples.bucketSecs(), bucket);
    const PoolSum fromHours = PoolSum::fromHours(hours, scope, bucket);
    QCOMPARE(fromHours.bucketSecs(), bucket);
    QVERIFY(fromSamples.buckets().size() > (bucket == 3600 ? 30 : 2));
    QCOMPARE(poolRows(fromHours), poolRows(fromSamples));
}

QTEST_GUILESS_MAIN(TestPoolSum)
#include "tst_poolsum.moc"
