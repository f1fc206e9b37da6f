// "All hosts" summed per clock hour by the archive (SampleArchive::poolHours) against the same
// figures from every host's own hourly buckets, on both back ends: the pool per hour and per
// day, the heatmap, the samples, each host's latest hour and the pool's current size, for ranges that
// cut hosts' latest days, a stale host, gaps, covers over midnight, unknown and known denials,
// and working hours.
#include "ArchiveBackends.h"

#include "archive/SampleArchive.h"
#include "archive/UserDayStore.h"
#include "planning/PoolHours.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace seatwatch;

namespace {

const QDate firstDay(2026, 12, 7); // a Monday

struct HostPlan {
    const char *name;
    QDate from;
    QTime start;
    QDateTime until;     // no sample at or after it
    int maxLicences;
    int minGapMinutes;   // between samples; now and then an outage of a few hours unless they are equal
    int maxGapMinutes;
    QDateTime knownFrom; // denial totals known from here (invalid: never)
};

// Five hosts: one running into Saturday, one around the clock whose latest day is a day
// earlier and whose denials are never known, one gone stale two days before the others, one
// whose totals become known half way and whose last samples are after midnight, and one that
// is silent for a day.
QVector<ArchiveSample> poolSamples()
{
    const QVector<HostPlan> plans{
        {"alpha", firstDay, QTime(6, 0), naiveTime(firstDay.addDays(5), QTime(15, 0)), 10, 1, 6,
         naiveTime(firstDay, QTime(0, 0))},
        {"bravo", firstDay, QTime(0, 3), naiveTime(firstDay.addDays(4), QTime(0, 0)), 20, 4, 9, QDateTime()},
        {"charlie", firstDay, QTime(7, 30), naiveTime(firstDay.addDays(1), QTime(13, 0)), 5, 2, 5,
         naiveTime(firstDay, QTime(0, 0))},
        {"delta", firstDay, QTime(9, 0), naiveTime(firstDay.addDays(4), QTime(2, 0)), 8, 7, 13,
         naiveTime(firstDay.addDays(2), QTime(12, 0))},
        // Silent for a whole day after an evening whose last cover reaches past midnight.
        {"echo", firstDay, QTime(20, 1), naiveTime(firstDay.addDays(1), QTime(0, 0)), 6, 3, 3, QDateTime()},
        {"echo", firstDay.addDays(2), QTime(10, 0), naiveTime(firstDay.addDays(3), QTime(12, 0)), 6, 3, 3, QDateTime()},
    };
    QRandomGenerator rng(2718);
    QVector<ArchiveSample> samples;
    for (const HostPlan &p : plans) {
        qint64 denied = 0;
        for (QDateTime at = naiveTime(p.from, p.start); at < p.until;) {
            ArchiveSample s;
            s.host = QLatin1String(p.name);
            s.takenAt = at;
            s.maxLicences = p.maxLicences;
            s.inUse = int(rng.bounded(p.maxLicences + 1));
            s.available = p.maxLicences - s.inUse;
            // Who holds them: a stretch of a list that moves on now and then.
            const int shift = int(rng.bounded(3));
            QStringList users;
            for (int u = 0; u < s.inUse; ++u)
                users << QStringLiteral("user%1").arg((u + shift + at.time().hour()) % 14);
            s.users = users.join(QLatin1Char(' '));
            denied += s.available == 0 ? int(rng.bounded(5)) : 0;
            if (p.knownFrom.isValid() && at >= p.knownFrom) {
                s.deniedTotal = denied;
                s.countingSince = p.knownFrom;
            }
            samples.append(s);
            // Now and then an outage, except for a host sampled like clockwork.
            const bool outage = rng.bounded(40) == 0 && p.maxGapMinutes > p.minGapMinutes;
            const int gap = outage ? 100 + int(rng.bounded(200))
                                                 : p.minGapMinutes + int(rng.bounded(p.maxGapMinutes - p.minGapMinutes + 1));
            at = at.addSecs(60LL * gap);
        }
    }
    return samples;
}

bool sameBucket(const PoolBucket &a, const PoolBucket &b)
{
    return a.start.toSecsSinceEpoch() == b.start.toSecsSinceEpoch() && a.inUse == b.inUse && a.maxLicences == b.maxLicences && a.available == b.available
        && a.hosts == b.hosts && a.denied == b.denied;
}

QString bucketText(const PoolBucket &b)
{
    return QStringLiteral("%1 in use %2 of %3, %4 free, %5 hosts, denied %6")
        .arg(b.start.toString(Qt::ISODate))
        .arg(b.inUse)
        .arg(b.maxLicences)
        .arg(b.available)
        .arg(b.hosts)
        .arg(b.denied ? QString::number(*b.denied) : QStringLiteral("unknown"));
}

} // namespace

class tst_PoolHours : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void poolEqualsTheHostsAdded_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("workingHours");
        const struct {
            const char *name;
            int from, to; // days after the first
            bool workingHours;
        } ranges[] = {
            {"every day", 0, 5, false},
            {"wider than the samples", -2, 8, false},
            {"ending before every latest day", 0, 2, false},
            {"the stale host gone", 2, 5, false},
            {"one day, a latest one", 3, 3, false},
            {"working hours, Saturday dropped", 0, 5, true},
            {"working hours, before the latest days", 1, 3, true},
        };
        for (const QString &backend : ArchiveBackends::names())
            for (const auto &r : ranges)
                QTest::addRow("%s, %s", qPrintable(backend), r.name)
                    << backend << firstDay.addDays(r.from) << firstDay.addDays(r.to) << r.workingHours;
    }
    void poolEqualsTheHostsAdded()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, workingHours);
        QString error;
        SampleArchive &archive = filled(backend);
        QStringList hosts;
        QVERIFY2(archive.hosts(hosts, &error), qPrintable(error));
        QCOMPARE(hosts.size(), 5);
        PlanningScope scope;
        scope.from = from;
        scope.to = to;
        scope.filter.workingHoursOnly = workingHours;

        // Each host's own buckets, added as the per-host figures add them.
        QVector<HostBuckets> read;
        QVector<std::optional<qint64>> latestHours;
        qint64 samples = 0;
        for (const QString &host : std::as_const(hosts)) {
            read.append({host, {}});
            QVERIFY2(archive.hourBuckets(host, from, to, read.last().hours, &error), qPrintable(error));
            std::optional<qint64> latest;
            for (const HourBucket &b : std::as_const(read.last().hours)) {
                if (!scopeKeepsHour(scope, b))
                    continue;
                samples += b.samples;
                if (b.samples > 0)
                    latest = b.hour;
            }
            latestHours.append(latest);
        }
        const QVector<PoolBucket> expected = PoolSum::fromHours(read, scope, SecsPerHour).buckets();

        PoolHours pool;
        QVector<HostLatest> latest;
        QVector<PoolBucket> days;
        QVERIFY2(archive.poolHours(hosts, scope, pool, latest, &error, workingHours ? nullptr : &days), qPrintable(error));
        compareBuckets(pool.poolSum(scope).buckets(), expected);
        if (QTest::currentTestFailed())
            return;
        if (!workingHours)
            compareBuckets(days, PoolSum::fromHours(read, scope, SecsPerDay).buckets());
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(pool.heatmap(scope).toCsv(), DemandHeatmap::compute(read, scope).toCsv());
        QCOMPARE(pool.samples(scope), samples);
        QCOMPARE(latest.size(), hosts.size());
        for (qsizetype i = 0; i < hosts.size(); ++i) {
            QCOMPARE(latest[i].host, hosts[i]);
            QCOMPARE(latest[i].hour, latestHours[i]);
        }
        QCOMPARE(latestPoolSize(latest), latestPoolSize(read, scope));
    }

    // Each user's hours over every host: read as the rows lie and summed here, or summed by the
    // database, over ranges that cut days, on SQLite (PostgreSQL always sums them itself).
    void usersSummedAsTheDatabaseSumsThem_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("every day") << firstDay << firstDay.addDays(5);
        QTest::newRow("wider") << firstDay.addDays(-3) << firstDay.addDays(9);
        QTest::newRow("one day") << firstDay.addDays(2) << firstDay.addDays(2);
        QTest::newRow("none") << firstDay.addDays(20) << firstDay.addDays(22);
    }
    void usersSummedAsTheDatabaseSumsThem()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        SampleArchive &archive = filled(QStringLiteral("sqlite"));
        QVector<UserTime> scanned, summed;
        QString error;
        QVERIFY2(scanAllHostsUserHours(archive.database(), from, to, scanned, &error), qPrintable(error));
        QVERIFY2(readUserHours(archive.database(), ArchiveDialect::Sqlite, QString(), from, to, summed, &error),
                 qPrintable(error));
        QCOMPARE(scanned.size(), summed.size());
        for (qsizetype i = 0; i < scanned.size(); ++i) {
            QCOMPARE(scanned[i].user, summed[i].user);
            QCOMPARE(scanned[i].daysSeen, summed[i].daysSeen);
            QCOMPARE(scanned[i].firstSeen, summed[i].firstSeen);
            QCOMPARE(scanned[i].lastSeen, summed[i].lastSeen);
            QVERIFY(scanned[i] == summed[i]);
        }
        QCOMPARE(scanned.isEmpty(), from > firstDay.addDays(6));
    }

private:
    static void compareBuckets(const QVector<PoolBucket> &got, const QVector<PoolBucket> &expected)
    {
        for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
            QVERIFY2(sameBucket(got[i], expected[i]),
                     qPrintable(QStringLiteral("got %1, expected %2").arg(bucketText(got[i]), bucketText(expected[i]))));
        QCOMPARE(got.size(), expected.size());
        QVERIFY(!got.isEmpty());
    }

    // One archive per back end, filled once: the cases only read it.
    SampleArchive &filled(const QString &backend)
    {
        SampleArchive &archive = m_archives[backend];
        if (!archive.isOpen()) {
            ArchiveLocation location;
            QString error;
            if (!m_backends.fresh(backend, location, &error) || !archive.open(location, &error)
                || !archive.storeBatch(poolSamples(), &error))
                qFatal("%s", qPrintable(error));
        }
        return archive;
    }

    ArchiveBackends m_backends;
    std::map<QString, SampleArchive> m_archives;
};

QTEST_GUILESS_MAIN(tst_PoolHours)
#include "tst_poolhours.moc"
