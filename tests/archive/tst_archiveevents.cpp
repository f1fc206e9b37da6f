// The licence server's running totals turned into events, and the earliest expiry, through the
// archive on both back ends: deltas across restarts and a host's first known total worked out
// by hand, unknown kept apart from 0 everywhere (NULL in the rows, unset in the sums).
#include "ArchiveBackends.h"
#include "KnownArchive.h"

#include "archive/CounterDelta.h"
#include "archive/SampleArchive.h"
#include "archive/UsageSummary.h"

#include <QSqlQuery>
#include <QTest>

#include <limits>
#include <QTimeZone>

using namespace seatwatch;

namespace {

const QDateTime since1 = archiveTime("2026-12-01 06:00:00");
const QDateTime since2 = archiveTime("2026-12-07 09:02:30");

ArchiveSample counted(const QString &at, std::optional<qint64> denied, std::optional<qint64> revoked,
                      const QDateTime &since = {})
{
    ArchiveSample s = archiveSample("lic01", at, 20, 5, 15, "ann");
    s.deniedTotal = denied;
    s.revokedTotal = revoked;
    s.countingSince = since;
    return s;
}

std::optional<qint64> countAt(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() ? std::nullopt : std::optional<qint64>(q.value(column).toLongLong());
}

} // namespace

class TestArchiveEvents : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void counterDelta_data()
    {
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<QDateTime>("previousSince");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<QDateTime>("currentSince");
        QTest::addColumn<qint64>("expected"); // -1: unknown
        QTest::newRow("first known total") << false << qint64(0) << QDateTime() << qint64(7) << since1 << qint64(-1);
        QTest::newRow("grows") << true << qint64(3) << since1 << qint64(7) << since1 << qint64(4);
        QTest::newRow("unchanged") << true << qint64(7) << since1 << qint64(7) << since1 << qint64(0);
        QTest::newRow("restart: since changed, total higher") << true << qint64(3) << since1 << qint64(9) << since2 << qint64(9);
        QTest::newRow("restart: total went down") << true << qint64(9) << since1 << qint64(2) << since1 << qint64(2);
        QTest::newRow("restart to zero") << true << qint64(9) << since1 << qint64(0) << since2 << qint64(0);
        // A report read in the machine's zone against the archive's naive time: the same start.
        const QDateTime berlin(since1.date(), since1.time(), QTimeZone("Europe/Berlin"));
        QTest::newRow("same start, read in another zone") << true << qint64(3) << since1 << qint64(7) << berlin << qint64(4);
        QTest::newRow("other start, read in another zone")
            << true << qint64(3) << since1 << qint64(7) << QDateTime(since2.date(), since2.time(), QTimeZone("Europe/Berlin"))
            << qint64(7);
        QTest::newRow("since on one side only") << true << qint64(3) << QDateTime() << qint64(5) << since1 << qint64(2);
    }
    void counterDelta()
    {
        QFETCH(bool, hasPrevious);
        QFETCH(qint64, previous);
        QFETCH(QDateTime, previousSince);
        QFETCH(qint64, current);
        QFETCH(QDateTime, currentSince);
        QFETCH(qint64, expected);
        const std::optional<CounterReading> before =
            hasPrevious ? std::optional<CounterReading>(CounterReading{previous, previousSince}) : std::nullopt;
        const auto delta = seatwatch::counterDelta(before, CounterReading{current, currentSince});
        QCOMPARE(delta.has_value(), expected >= 0);
        if (delta)
            QCOMPARE(*delta, expected);
        QVERIFY(!seatwatch::counterDelta(before, std::nullopt));
    }

    // One host's morning: a first known total, a caught-up sample without totals, growth, a
    // restart seen by its new start time, one seen only by the total going down, a report
    // without a start time. Stored in two batches, so the chain continues across writes.
    void deltasThroughTheArchive_data() { ArchiveBackends::addRows(); }
    void deltasThroughTheArchive()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        QVERIFY2(archive.storeBatch({counted("2026-12-07 09:00:00", 5, 1, since1),
                                     counted("2026-12-07 09:01:00", std::nullopt, std::nullopt)}, &error),
                 qPrintable(error));
        QVERIFY2(archive.storeBatch({counted("2026-12-07 09:02:00", 8, 1, since1),
                                     counted("2026-12-07 09:03:00", 2, 0, since2),
                                     counted("2026-12-07 09:04:00", 1, 0, since2)}, &error), qPrintable(error));
        QVERIFY2(archive.store(counted("2026-12-07 09:05:00", 4, 2), &error), qPrintable(error));
        // Another host's totals never count against lic01's.
        ArchiveSample other = counted("2026-12-07 09:03:00", 100, 50, since1);
        other.host = "lic02";
        QVERIFY2(archive.store(other, &error), qPrintable(error));

        QSqlQuery q(archive.database());
        QVERIFY(q.exec("SELECT denied_total, denied_delta, revoked_delta FROM license_samples"
                       " WHERE host = 'lic01' ORDER BY taken_at"));
        using D = std::optional<qint64>;
        const QVector<std::array<D, 3>> expected{
            {D(5), D(), D()},    // first known total: unknown, not 5
            {D(), D(), D()},     // no totals
            {D(8), D(3), D(0)},  // against 09:00, the previous known one
            {D(2), D(2), D(0)},  // restarted at since2: counts from zero
            {D(1), D(1), D(0)},  // went down: restarted again
            {D(4), D(3), D(2)},  // no start time given: plain growth
        };
        for (const auto &row : expected) {
            QVERIFY(q.next());
            QCOMPARE(countAt(q, 0), row[0]);
            QCOMPARE(countAt(q, 1), row[1]);
            QCOMPARE(countAt(q, 2), row[2]);
        }
        QVERIFY(!q.next());

        EventTotals totals;
        QVERIFY2(archive.eventTotals("lic01", QDate(2026, 12, 7), QDate(2026, 12, 7), totals, &error), qPrintable(error));
        QCOMPARE(totals.denied, D(3 + 2 + 1 + 3));
        QCOMPARE(totals.revoked, D(2));
        // lic02's only sample is its first: nothing known, which is not 0.
        QVERIFY(archive.eventTotals("lic02", QDate(2026, 12, 7), QDate(2026, 12, 7), totals, &error));
        QVERIFY(!totals.denied && !totals.revoked);
        UsageSummary summary;
        QVERIFY(archive.summary("lic01", QDate(2026, 12, 1), QDate(2026, 12, 31), summary, &error));
        QCOMPARE(summary.events.denied, D(9));
        QVERIFY2(summaryLine(summary).contains(" · 9 denied requests · "), qPrintable(summaryLine(summary)));
        // The explorer's points: each sample's delta, the hour's sum.
        QVector<UsagePoint> points;
        QVERIFY(archive.series("lic01", QDate(2026, 12, 7), QDate(2026, 12, 7), Granularity::EachSample, points, &error));
        QVector<D> denied;
        for (const UsagePoint &p : points)
            denied.append(p.denied);
        QCOMPARE(denied, (QVector<D>{D(), D(), D(3), D(2), D(1), D(3)}));
        QVERIFY(archive.series("lic01", QDate(2026, 12, 7), QDate(2026, 12, 7), Granularity::HourlyPeak, points, &error));
        QCOMPARE(points.size(), 1);
        QCOMPARE(points[0].denied, D(9));
        QVERIFY(archive.summary("lic02", QDate(2026, 12, 1), QDate(2026, 12, 31), summary, &error));
        QVERIFY(!summary.events.denied);
    }

    // The expiry the summary shows is the latest known one up to the range's end: a renewal
    // replaces an older date, a report without a table leaves the last known one, "none" is
    // known without a date.
    // Counts near the 64-bit limit (a server's garbage, or a century of refusals) stay at the
    // largest count in every sum instead of wrapping to a negative one.
    void sumsSaturate()
    {
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        std::optional<qint64> sum;
        EventTotals::add(sum, std::nullopt);
        QVERIFY(!sum); // unknown stays unknown
        EventTotals::add(sum, most - 3);
        EventTotals::add(sum, std::nullopt);
        QCOMPARE(sum, std::optional<qint64>(most - 3));
        EventTotals::add(sum, 5);
        QCOMPARE(sum, std::optional<qint64>(most));
        EventTotals::add(sum, most);
        QCOMPARE(sum, std::optional<qint64>(most));
    }

    void latestExpiry_data() { ArchiveBackends::addRows(); }
    void latestExpiry()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        ArchiveSample a = counted("2026-12-07 09:00:00", std::nullopt, std::nullopt);
        a.expiryKnown = true;
        a.earliestExpiry = QDate(2026, 12, 24);
        ArchiveSample b = counted("2026-12-08 09:00:00", std::nullopt, std::nullopt); // no table
        ArchiveSample c = counted("2026-12-09 09:00:00", std::nullopt, std::nullopt);
        c.expiryKnown = true; // every row says "none"
        QVERIFY2(archive.storeBatch({a, b, c}, &error), qPrintable(error));
        bool known = false;
        QDate date;
        QVERIFY2(archive.latestExpiry("lic01", QDate(2026, 12, 6), known, date, &error), qPrintable(error));
        QVERIFY(!known);
        QVERIFY(archive.latestExpiry("lic01", QDate(2026, 12, 8), known, date, &error));
        QVERIFY(known);
        QCOMPARE(date, QDate(2026, 12, 24));
        QVERIFY(archive.latestExpiry("lic01", QDate(2026, 12, 9), known, date, &error));
        QVERIFY(known);
        QVERIFY(!date.isValid());
        UsageSummary summary;
        QVERIFY(archive.summary("lic01", QDate(2026, 12, 1), QDate(2026, 12, 8), summary, &error));
        QVERIFY(summary.expiryKnown);
        QCOMPARE(summary.earliestExpiry, QDate(2026, 12, 24));
        QVERIFY2(summaryLine(summary).endsWith(" · denied requests unknown · earliest licence expiry 12-24-2026"),
                 qPrintable(summaryLine(summary)));
        QVERIFY(archive.summary("lic01", QDate(2026, 12, 1), QDate(2026, 12, 9), summary, &error));
        QVERIFY(summaryLine(summary).endsWith(" · no licence expires"));
    }
};

QTEST_GUILESS_MAIN(TestArchiveEvents)
#include "tst_archiveevents.moc"
