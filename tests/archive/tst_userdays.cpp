// Per-user hours kept per host, day and user (license_user_daily) on both back ends: figures
// worked out by hand for writes the collector, the catch-up and the import make (a gap in
// sampling, a user who comes back, a day whose period changes while it is written sample by
// sample, a sample written into the middle of a day, a minute written twice, a user on two
// days), and a generated sequence of appends, insertions and replacements after each of which
// the kept figures equal those computed from the samples by userHoursOf, day by day.
#include "ArchiveBackends.h"
#include "ArchiveRows.h"

#include "archive/SampleArchive.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace seatwatch;

namespace {

// "07 09:00": a time in December 2026.
QDateTime when(const QString &dayAndMinute)
{
    return archiveTime(QStringLiteral("2026-12-%1:00").arg(dayAndMinute));
}

// "07 09:00 1 ann bob": day, minute, free licences, users.
ArchiveSample sampleFrom(const QString &text)
{
    const QStringList f = text.trimmed().split(' ', Qt::SkipEmptyParts);
    ArchiveSample s;
    s.host = QStringLiteral("h");
    s.takenAt = when(f[0] + ' ' + f[1]);
    s.maxLicences = 3;
    s.available = f[2].toInt();
    s.users = f.mid(3).join(' ');
    s.inUse = int(f.size() - 3);
    return s;
}

// "ann 240 120 1 07 09:00 07 09:11": user, seconds on licence, of them with none free, days
// seen, first and last seen.
UserTime userTimeFrom(const QString &text)
{
    const QStringList f = text.split(' ', Qt::SkipEmptyParts);
    return {f[0], f[1].toInt() / 3600.0, f[2].toInt() / 3600.0, f[3].toInt(), when(f[4] + ' ' + f[5]),
            when(f[6] + ' ' + f[7])};
}

// What the samples give, each day counted on its own by the pure functions, the days summed.
QVector<UserTime> expectedFrom(const std::map<QDateTime, ArchiveSample> &samples, const QDate &from, const QDate &to)
{
    QVector<ArchiveSample> sorted;
    for (const auto &s : samples)
        sorted.append(s.second);
    return userTimesOfSamples(sorted, from, to);
}

} // namespace

class TestUserDays : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    bool openFresh(const QString &backend, SampleArchive &archive)
    {
        ArchiveLocation location;
        QString error;
        if (!m_backends.fresh(backend, location, &error) || !archive.open(location, &error)) {
            qWarning() << error;
            return false;
        }
        return true;
    }

    static bool store(SampleArchive &archive, const QVector<ArchiveSample> &batch, std::map<QDateTime, ArchiveSample> &kept)
    {
        QString error;
        if (!archive.storeBatch(batch, &error)) {
            qWarning() << error;
            return false;
        }
        for (const ArchiveSample &s : batch)
            kept[s.takenAt] = s;
        return true;
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    // Each write a batch ("|" between batches, ";" between samples); one period is a minute
    // unless the row says otherwise.
    void figuresByHand_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QStringList>("expected");
        for (const char *backend : {"sqlite", "postgresql"}) {
            // 09:02 to 09:10 is a gap of eight minutes: 09:02 covers three. ann leaves at
            // 09:02 and comes back; the last sample covers one minute.
            QTest::addRow("%s: a gap and a user who returns, sample by sample", backend)
                << backend << "07 09:00 1 ann bob | 07 09:01 0 ann | 07 09:02 1 bob | 07 09:10 1 ann bob | 07 09:11 0 ann"
                << QStringList{"ann 240 120 1 07 09:00 07 09:11", "bob 300 0 1 07 09:00 07 09:10"};
            // Five-minute samples, then minutes: the period is 5 min after the second sample,
            // 1 min after the fifth (gaps 5 5 1 1 1). 08:00 and 08:05 cover three minutes each.
            QTest::addRow("%s: the period changes while the day is written", backend)
                << backend << "07 08:00 1 ann | 07 08:05 1 ann | 07 08:10 0 ann bob | 07 08:11 1 bob | 07 08:12 1 bob | 07 08:13 1 ann"
                << QStringList{"ann 480 60 1 07 08:00 07 08:13", "bob 180 60 1 07 08:10 07 08:12"};
            // Before 09:01 arrives the period is two minutes; after it, one.
            QTest::addRow("%s: a sample written into the middle of a day", backend)
                << backend << "07 09:00 1 ann ; 07 09:02 1 ann bob | 07 09:01 0 bob"
                << QStringList{"ann 120 0 1 07 09:00 07 09:02", "bob 120 60 1 07 09:01 07 09:02"};
            // 09:02 written twice, the second time with cy and none free; then a sample after it.
            QTest::addRow("%s: a minute written twice", backend)
                << backend << "07 09:00 1 ann ; 07 09:01 1 ann bob ; 07 09:02 1 bob | 07 09:02 0 cy | 07 09:03 1 cy"
                << QStringList{"ann 120 0 1 07 09:00 07 09:01", "bob 60 0 1 07 09:01 07 09:01",
                               "cy 120 60 1 07 09:02 07 09:03"};
            // A catch-up over midnight: each day has its own period (two minutes, then one), and
            // 23:52, the 7th's last sample, covers one period however long the gap after it.
            // (Counted over both days at once, 23:52 would cover six minutes.)
            QTest::addRow("%s: a user on two days", backend)
                << backend << "07 23:50 1 ann ; 07 23:52 1 ann ; 08 00:00 0 ann ; 08 00:01 1 bob"
                << QStringList{"ann 300 60 2 07 23:50 08 00:00", "bob 60 0 1 08 00:01 08 00:01"};
        }
    }
    void figuresByHand()
    {
        QFETCH(QString, backend);
        QFETCH(QString, writes);
        QFETCH(QStringList, expected);
        if (backend == "postgresql" && !m_backends.serverUp())
            QSKIP("no PostgreSQL server outside CI");
        SampleArchive archive;
        QVERIFY(openFresh(backend, archive));
        std::map<QDateTime, ArchiveSample> kept;
        for (const QString &batchText : writes.split('|')) {
            QVector<ArchiveSample> batch;
            for (const QString &sample : batchText.split(';'))
                batch.append(sampleFrom(sample));
            QVERIFY(store(archive, batch, kept));
        }
        QVector<UserTime> want;
        for (const QString &row : expected)
            want.append(userTimeFrom(row));
        QVector<UserTime> got;
        QString error;
        QVERIFY2(archive.userHours("h", QDate(2026, 12, 7), QDate(2026, 12, 8), got, &error), qPrintable(error));
        QCOMPARE(got, want);
        // The hand figures are the pure functions' too, so the property test below checks
        // against the same rule.
        QCOMPARE(expectedFrom(kept, QDate(2026, 12, 7), QDate(2026, 12, 8)), want);
        UsageSummary summary;
        QVERIFY2(archive.summary("h", QDate(2026, 12, 7), QDate(2026, 12, 8), summary, &error), qPrintable(error));
        QCOMPARE(summary.distinctUsers, want.size());
    }

    // A generated sequence of writes over three days: samples appended one or a few at a time
    // (now and then over midnight or after a gap), written into the middle of a day, or
    // replacing a minute already there, with random users and free licences. After every write
    // each day and the whole range answer as the samples do.
    void generatedWrites_data() { ArchiveBackends::addRows(); }
    void generatedWrites()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, backend);
        SampleArchive archive;
        QVERIFY(openFresh(backend, archive));
        const quint32 seed = 20261207;
        QRandomGenerator random(seed);
        const QStringList names{"ann", "bob", "cy", "dan", "eve", "fay"};
        const QDate first(2026, 12, 7), last(2026, 12, 9);
        auto randomSample = [&](const QDateTime &at) {
            ArchiveSample s;
            s.host = QStringLiteral("h");
            s.takenAt = at;
            s.maxLicences = 4;
            QStringList users;
            for (const QString &n : names)
                if (random.bounded(3) == 0)
                    users.append(n);
            s.users = users.join(' ');
            s.inUse = int(users.size());
            s.available = int(random.bounded(3));
            return s;
        };
        std::map<QDateTime, ArchiveSample> kept;
        QDateTime next = naiveTime(first, QTime(22, 0));
        QString error;
        for (int step = 0; step < 80; ++step) {
            QVector<ArchiveSample> batch;
            const int kind = kept.size() < 3 ? 0 : int(random.bounded(5));
            if (kind <= 2) { // append: mostly a minute on, sometimes a few, now and then a long gap
                const int count = 1 + int(random.bounded(kind == 0 ? 1 : 4));
                for (int i = 0; i < count; ++i) {
                    const int gapMinutes = random.bounded(10) < 7 ? 1 : int(1 + random.bounded(random.bounded(4) == 0 ? 200 : 6));
                    next = next.addSecs(60 * gapMinutes);
                    if (next.date() > last)
                        break;
                    batch.append(randomSample(next));
                }
            } else { // a minute already there again, or a free one before the last sample
                auto it = kept.begin();
                std::advance(it, random.bounded(int(kept.size())));
                QDateTime at = it->first;
                if (kind == 4 && !kept.count(at.addSecs(-60)))
                    at = at.addSecs(-60);
                batch.append(randomSample(at));
            }
            if (batch.isEmpty())
                continue;
            QVERIFY(store(archive, batch, kept));
            for (QDate day = first; day <= last; day = day.addDays(1)) {
                QVector<UserTime> got;
                QVERIFY2(archive.userHours("h", day, day, got, &error), qPrintable(error));
                QVERIFY2(got == expectedFrom(kept, day, day),
                         qPrintable(QStringLiteral("seed %1, step %2, day %3").arg(seed).arg(step).arg(day.toString())));
            }
            QVector<UserTime> whole;
            QVERIFY2(archive.userHours("h", first, last, whole, &error), qPrintable(error));
            QVERIFY2(whole == expectedFrom(kept, first, last), qPrintable(QStringLiteral("seed %1, step %2").arg(seed).arg(step)));
        }
        QVERIFY2(kept.size() > 60, "the sequence wrote too little to show anything");
    }
};

QTEST_GUILESS_MAIN(TestUserDays)
#include "tst_userdays.moc"
