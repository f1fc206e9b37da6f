// The archive's samples per clock hour (license_hourly) on both back ends: after every kind of
// write the collector and --import make (a batch over days, one sample at a time across
// midnight, a sample written into the middle of a past day, a minute written twice, a caught-up
// sample before a day's first), the hours the archive gives equal those gathered from all its
// sample rows, for the whole range and for one day alone; only days before the host's latest
// are kept. And the migration that adds the table fills it from an archive of the version before.
#include "ArchiveBackends.h"

#include "archive/ArchivePlanning.h"
#include "archive/ArchiveSchema.h"
#include "archive/SampleArchive.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate firstDay(2026, 12, 7);
const QDate lastDay = firstDay.addDays(4);

// About four days of one host: mostly a sample every few minutes, now and then a long gap,
// denials counted by the licence server (a restart on the third day).
QVector<ArchiveSample> generatedSamples()
{
    QRandomGenerator rng(4711);
    QVector<ArchiveSample> samples;
    QDateTime at = naiveTime(firstDay, QTime(6, 0));
    qint64 denied = 0;
    QDateTime since = naiveTime(firstDay.addDays(-3), QTime(8, 0));
    while (at.date() < lastDay) {
        ArchiveSample s;
        s.host = QStringLiteral("licsrv");
        s.takenAt = at;
        s.maxLicences = at.date() < firstDay.addDays(2) ? 10 : 12;
        s.inUse = int(rng.bounded(s.maxLicences + 1));
        s.available = s.maxLicences - s.inUse;
        if (at.date() == firstDay.addDays(2) && at.time() == QTime(12, 0)) {
            denied = 0;
            since = at;
        }
        denied += s.available == 0 ? int(rng.bounded(4)) : 0;
        s.deniedTotal = denied;
        s.countingSince = since;
        samples.append(s);
        at = at.addSecs(60LL * (rng.bounded(25) == 0 ? 90 + int(rng.bounded(400)) : 1 + int(rng.bounded(7))));
    }
    return samples;
}

// What every sample row of the host gives, per hour of the days from..to.
QVector<HourBucket> expectedHours(SampleArchive &archive, const QDate &from, const QDate &to)
{
    QVector<UsagePoint> points;
    QString error;
    if (!archive.series(QStringLiteral("licsrv"), QDate(2000, 1, 1), QDate(2100, 1, 1), Granularity::EachSample, points,
                        &error))
        qFatal("%s", qPrintable(error));
    QVector<HourBucket> all = hourBuckets(planningSeries(QStringLiteral("licsrv"), points));
    QVector<HourBucket> inRange;
    for (const HourBucket &b : std::as_const(all))
        if (b.day() >= from && b.day() <= to)
            inRange.append(b);
    return inRange;
}

QList<QDate> keptDays(SampleArchive &archive)
{
    QSqlQuery q(archive.database());
    QList<QDate> days;
    if (!q.exec(QStringLiteral("SELECT DISTINCT %1 FROM license_hourly ORDER BY 1")
                    .arg(archive.dialect() == ArchiveDialect::Postgres ? QStringLiteral("to_char(day, 'YYYY-MM-DD')")
                                                                       : QStringLiteral("day"))))
        qFatal("%s", qPrintable(q.lastError().text()));
    while (q.next())
        days.append(QDate::fromString(q.value(0).toString(), Qt::ISODate));
    return days;
}

QList<QDate> daysBeforeLatest(SampleArchive &archive)
{
    QVector<UsagePoint> points;
    QString error;
    archive.series(QStringLiteral("licsrv"), QDate(2000, 1, 1), QDate(2100, 1, 1), Granularity::EachSample, points, &error);
    QList<QDate> days;
    for (const UsagePoint &p : std::as_const(points))
        if (p.start.date() != points.last().start.date() && (days.isEmpty() || days.last() != p.start.date()))
            days.append(p.start.date());
    return days;
}

} // namespace

class tst_HourlyStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void everyWriteKeepsTheHoursTrue_data() { ArchiveBackends::addRows(); }
    void everyWriteKeepsTheHoursTrue()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));

        const QVector<ArchiveSample> samples = generatedSamples();
        // Held back to be written later, out of order: one from the middle of the second day
        // and the third day's first.
        qsizetype middle = 0, thirdFirst = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (!middle && samples[i].takenAt.date() == firstDay.addDays(1) && samples[i].takenAt.time() >= QTime(12, 0))
                middle = i;
            if (!thirdFirst && samples[i].takenAt.date() == firstDay.addDays(2))
                thirdFirst = i;
        }
        QVector<ArchiveSample> batch, later;
        for (qsizetype i = 0; i < samples.size(); ++i)
            (i == middle || i == thirdFirst ? later : batch).append(samples[i]);

        const auto check = [&](const char *step) {
            QVector<HourBucket> got;
            QVERIFY2(archive.hourBuckets(QStringLiteral("licsrv"), firstDay, lastDay, got, &error), qPrintable(error));
            QVERIFY2(got == expectedHours(archive, firstDay, lastDay), step);
            // One day alone, its first hours reached by the day before's last cover.
            const QDate second = firstDay.addDays(1);
            QVERIFY2(archive.hourBuckets(QStringLiteral("licsrv"), second, second, got, &error), qPrintable(error));
            QVERIFY2(got == expectedHours(archive, second, second), step);
            QVERIFY2(keptDays(archive) == daysBeforeLatest(archive), step);
        };

        // Two days and some in one batch, then the rest one at a time, across midnight.
        const qsizetype split = batch.size() * 2 / 3;
        QVERIFY2(archive.storeBatch(batch.mid(0, split), &error), qPrintable(error));
        check("first batch");
        for (qsizetype i = split; i < batch.size(); ++i)
            QVERIFY2(archive.store(batch[i], &error), qPrintable(error));
        check("one at a time");
        QVERIFY2(archive.store(later[0], &error), qPrintable(error));
        check("into the middle of a past day");
        QVERIFY2(archive.storeBatch({later[1]}, &error), qPrintable(error));
        check("before a day's first");
        ArchiveSample again = batch[5];
        again.inUse = 0;
        again.available = again.maxLicences;
        QVERIFY2(archive.store(again, &error), qPrintable(error));
        check("a minute written twice");
    }

    // From the version before the table (4) and from the one before its fewest-free, in-use
    // sum and peak time columns (5, its rows as that release left them): the migration fills every past day's hours.
    void migrationFillsTheHours_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("fromVersion");
        for (const char *backend : {"sqlite", "postgresql"})
            for (int version : {4, 5})
                QTest::addRow("%s from %d", backend, version) << QString(backend) << version;
    }
    void migrationFillsTheHours()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        QFETCH(int, fromVersion);
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(backend, location, &error), qPrintable(error));
        {
            // The same rows without the hours or their newer columns (and, keyed as they are
            // now, the holdings, which the migration to 6 copies again).
            SampleArchive old;
            QVERIFY2(old.open(location, &error), qPrintable(error));
            QVERIFY2(old.storeBatch(generatedSamples(), &error), qPrintable(error));
            QSqlQuery q(old.database());
            if (fromVersion == 4) {
                QVERIFY(q.exec(QStringLiteral("DROP TABLE license_hourly")));
                QVERIFY(q.exec(QStringLiteral("DROP INDEX license_sample_rows_expiry")));
            } else {
                for (const char *column : {"low_available", "taken_low_available", "sum_in_use", "peak_at"})
                    QVERIFY(q.exec(QStringLiteral("ALTER TABLE license_hourly DROP COLUMN %1").arg(QLatin1String(column))));
            }
            QVERIFY(q.exec(QStringLiteral("DELETE FROM schema_version WHERE version > %1").arg(fromVersion)));
        }
        SampleArchive archive;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        QVector<HourBucket> got;
        QVERIFY2(archive.hourBuckets(QStringLiteral("licsrv"), firstDay, lastDay, got, &error), qPrintable(error));
        QVERIFY(!got.isEmpty());
        QVERIFY(got == expectedHours(archive, firstDay, lastDay));
        QCOMPARE(keptDays(archive), daysBeforeLatest(archive));
    }

private:
    ArchiveBackends m_backends;
};

QTEST_GUILESS_MAIN(tst_HourlyStore)
#include "tst_hourlystore.moc"
