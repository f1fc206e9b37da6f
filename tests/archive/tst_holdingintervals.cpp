// Who held the licences, kept as intervals: a day file's intervals and per-user hours worked
// out by hand (a gap in sampling, a user who leaves and comes back, a name listed twice in one
// sample), the same intervals whether the samples come in one batch, one by one as the
// collector stores them or out of order, the users each sample had read back through
// license_samples, a sample of 256 KiB of users, and the working-hours filter at its edges.
#include "ArchiveBackends.h"

#include "archive/ArchiveImport.h"
#include "archive/HoldingIntervals.h"
#include "archive/HoldingStore.h"
#include "archive/SampleArchive.h"

#include <QSqlQuery>
#include <QTest>

using namespace seatwatch;

namespace {

// One period is a minute; 09:03 to 09:10 is a gap of seven, so 09:03 covers three minutes.
// No licence was free at 09:01 and 09:10.
const char *const dayFile[] = {
    "12-07-2026;09:00;h;3;2;1;ann bob",
    "12-07-2026;09:01;h;3;3;0;ann bob cy",
    "12-07-2026;09:02;h;3;2;1;bob cy",
    "12-07-2026;09:03;h;3;1;2;bob",
    "12-07-2026;09:10;h;3;3;0;bob ann",
    "12-07-2026;09:11;h;3;2;1;ann ann",
    "12-07-2026;09:12;h;3;0;3;",
    "12-07-2026;09:13;h;3;1;2;ann",
};

QVector<ArchiveSample> daySamples()
{
    QVector<ArchiveSample> samples;
    for (const char *line : dayFile) {
        ArchiveSample s;
        QString reason;
        if (!parseDayFileLine(QString::fromLatin1(line), s, &reason))
            qFatal("%s: %s", line, qPrintable(reason));
        samples.append(s);
    }
    return samples;
}

QDateTime at(const char *hhmm)
{
    return archiveTime(QStringLiteral("2026-12-07 %1:00").arg(QLatin1String(hhmm)));
}

const QVector<HoldingInterval> expectedIntervals{
    {"ann", at("09:00"), at("09:01")},
    {"bob", at("09:00"), at("09:10")}, // across the gap: no sample without bob in it
    {"cy", at("09:01"), at("09:02")},
    {"ann", at("09:10"), at("09:11")}, // back after leaving; listed twice at 09:11, one stretch
    {"ann", at("09:13"), at("09:13")}, // and once more after a sample with nobody
};

// ann: 1+1 + 1+1 + 1 = 5 min, 2 of them none free; bob: 1+1+1+3 (capped gap)+1 = 7, 2 none
// free; cy: 1+1 = 2, 1 none free.
QVector<UserTime> expectedHours()
{
    return {
        {"ann", 5 / 60.0, 2 / 60.0, 1, at("09:00"), at("09:13")},
        {"bob", 7 / 60.0, 2 / 60.0, 1, at("09:00"), at("09:10")},
        {"cy", 2 / 60.0, 1 / 60.0, 1, at("09:01"), at("09:02")},
    };
}

const QStringList expectedUsers{"ann bob", "ann bob cy", "bob cy", "bob", "bob ann", "ann", "", "ann"};

} // namespace

class TestHoldingIntervals : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    bool openFresh(SampleArchive &archive)
    {
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        if (!m_backends.fresh(backend, location, &error) || !archive.open(location, &error)) {
            qWarning() << error;
            return false;
        }
        return true;
    }

    static QStringList sampleUsers(SampleArchive &archive, const QString &host)
    {
        QSqlQuery q(archive.database());
        q.prepare("SELECT users FROM license_samples WHERE host = ? ORDER BY taken_at");
        q.addBindValue(host);
        q.exec();
        QStringList users;
        while (q.next())
            users.append(q.value(0).toString());
        return users;
    }

    static QVector<HoldingInterval> storedIntervals(SampleArchive &archive)
    {
        QVector<HoldingInterval> intervals;
        QString error;
        readHoldings(archive.database(), archive.dialect(), "h", at("00:00"), at("23:59"), intervals, &error);
        std::sort(intervals.begin(), intervals.end(), [](const HoldingInterval &a, const HoldingInterval &b) {
            return a.start != b.start ? a.start < b.start : a.user < b.user;
        });
        return intervals;
    }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }

    void fromADayFile()
    {
        const QVector<ArchiveSample> samples = daySamples();
        const QVector<HoldingInterval> intervals = holdingIntervals(samples);
        QCOMPARE(intervals, expectedIntervals);
        QVector<QDateTime> times;
        QVector<int> available;
        for (const ArchiveSample &s : samples) {
            times.append(s.takenAt);
            available.append(s.available);
            QCOMPARE(usersAt(intervals, s.takenAt).join(' '), expectedUsers.at(times.size() - 1));
        }
        QCOMPARE(userHoursOf(times, available, intervals), expectedHours());
    }

    // Over two days each day counts as its own day file does: 09:13 stays the day's last and
    // covers one period although a next sample follows; bob is seen on both days, and a
    // stretch never runs past midnight.
    void overMidnight()
    {
        QVector<ArchiveSample> samples = daySamples();
        ArchiveSample next;
        QVERIFY(parseDayFileLine("12-08-2026;00:00;h;3;1;2;bob", next, nullptr));
        samples.append(next);
        const QVector<HoldingInterval> intervals = holdingIntervals(samples);
        QCOMPARE(intervals.last(), (HoldingInterval{"bob", next.takenAt, next.takenAt}));
        QVector<QDateTime> times;
        QVector<int> available;
        for (const ArchiveSample &s : samples) {
            times.append(s.takenAt);
            available.append(s.available);
        }
        const QVector<UserTime> hours = userHoursOf(times, available, intervals);
        QCOMPARE(hours[0].hours, 5 / 60.0);
        QCOMPARE(hours[1].daysSeen, 2);
        QCOMPARE(hours[1].lastSeen, next.takenAt);
        // Only the samples asked about count: the second day alone.
        const QVector<UserTime> second = userHoursOf({next.takenAt}, {2}, intervals);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0], (UserTime{"bob", 1 / 60.0, 0, 1, next.takenAt, next.takenAt}));
    }

    // However the samples arrive, the archive keeps the same intervals and gives back the
    // same users and hours.
    void sameIntervalsHoweverStored_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("order");
        for (const char *backend : {"sqlite", "postgresql"})
            for (const char *order : {"batch", "one by one", "out of order", "replaced"})
                QTest::addRow("%s, %s", backend, order) << QString(backend) << QString(order);
    }
    void sameIntervalsHoweverStored()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        QFETCH(QString, order);
        SampleArchive archive;
        QVERIFY(openFresh(archive));
        QString error;
        QVector<ArchiveSample> samples = daySamples();
        if (order == "batch") {
            QVERIFY2(archive.storeBatch(samples, &error), qPrintable(error));
        } else if (order == "one by one") {
            for (const ArchiveSample &s : samples)
                QVERIFY2(archive.store(s, &error), qPrintable(error));
        } else if (order == "out of order") {
            // 09:02 and 09:12 come last, as a catch-up from the day file would bring them.
            for (int i : {0, 1, 3, 4, 5, 7, 2, 6})
                QVERIFY2(archive.store(samples[i], &error), qPrintable(error));
        } else {
            // Every sample first with other users, then replaced by the real one.
            QVector<ArchiveSample> wrong = samples;
            for (ArchiveSample &s : wrong)
                s.users = "zoe";
            QVERIFY2(archive.storeBatch(wrong, &error), qPrintable(error));
            QVERIFY2(archive.storeBatch(samples, &error), qPrintable(error));
        }
        QCOMPARE(storedIntervals(archive), expectedIntervals);
        QCOMPARE(sampleUsers(archive, "h"), expectedUsers);
        QVector<UserTime> hours;
        QVERIFY2(archive.userHours("h", QDate(2026, 12, 7), QDate(2026, 12, 7), hours, &error), qPrintable(error));
        QCOMPARE(hours, expectedHours());
        QVector<DailyRollup> days;
        QVERIFY(archive.dailyRollups("h", QDate(2026, 12, 7), QDate(2026, 12, 7), days, &error));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].users, (QStringList{"ann", "bob", "cy"}));
    }

    // The collector's user field holds up to 256 KiB: such samples, one after the other, keep
    // every name and one stretch each.
    // Working hours 07:00-19:00 on weekdays, samples every 10 minutes where there are any, so a
    // sample covers up to 30 min: Friday 11 December 06:55 ann (none free; covers to 07:05,
    // 5 min inside), 07:05 ann (to 07:35, all inside), 18:55 bob (none free; the day's last,
    // one period to 19:05, 5 min inside); Saturday 10:00 and 10:10 cy (the weekend: nothing
    // inside).
    void workingHoursCountOnlyTheCoverInside()
    {
        QVector<ArchiveSample> samples;
        const auto add = [&samples](const char *when, const char *user, int available) {
            ArchiveSample s;
            s.host = QStringLiteral("h");
            s.takenAt = archiveTime(QLatin1String(when));
            s.maxLicences = 1;
            s.inUse = 1;
            s.available = available;
            s.users = QLatin1String(user);
            samples.append(s);
        };
        add("2026-12-11 06:55:00", "ann", 0);
        add("2026-12-11 07:05:00", "ann", 1);
        add("2026-12-11 18:55:00", "bob", 0);
        add("2026-12-12 10:00:00", "cy", 1);
        add("2026-12-12 10:10:00", "cy", 1);
        QVector<QDateTime> times;
        QVector<int> available;
        for (const ArchiveSample &s : samples) {
            times.append(s.takenAt);
            available.append(s.available);
        }
        const QVector<HoldingInterval> intervals = holdingIntervals(samples);
        const auto t = [](const char *when) { return archiveTime(QLatin1String(when)); };
        HoursFilter working;
        working.workingHoursOnly = true;

        // Every hour: ann 10 + 30 min (10 none free), bob 10 (all none free), cy 10 + 10.
        QCOMPARE(userHoursOf(times, available, intervals),
                 (QVector<UserTime>{{"ann", 40 / 60.0, 10 / 60.0, 1, t("2026-12-11 06:55:00"), t("2026-12-11 07:05:00")},
                                    {"bob", 10 / 60.0, 10 / 60.0, 1, t("2026-12-11 18:55:00"), t("2026-12-11 18:55:00")},
                                    {"cy", 20 / 60.0, 0, 1, t("2026-12-12 10:00:00"), t("2026-12-12 10:10:00")}}));
        // Inside working hours: ann 5 + 30 (5 none free), first seen 06:55 as its cover reaches
        // 07:00; bob 5, all none free; cy gone, days and all.
        UserDays days;
        QCOMPARE(userHoursOf(times, available, intervals, working, &days),
                 (QVector<UserTime>{{"ann", 35 / 60.0, 5 / 60.0, 1, t("2026-12-11 06:55:00"), t("2026-12-11 07:05:00")},
                                    {"bob", 5 / 60.0, 5 / 60.0, 1, t("2026-12-11 18:55:00"), t("2026-12-11 18:55:00")}}));
        QCOMPARE(days, (UserDays{{"ann", {QDate(2026, 12, 11)}}, {"bob", {QDate(2026, 12, 11)}}}));

        // The holdings as drawn: cut to their parts inside working hours.
        QCOMPARE(coveredHoldings(times, intervals, "ann", working),
                 (QVector<HoldingInterval>{{"ann", t("2026-12-11 07:00:00"), t("2026-12-11 07:35:00")}}));
        QCOMPARE(coveredHoldings(times, intervals, "bob", working),
                 (QVector<HoldingInterval>{{"bob", t("2026-12-11 18:55:00"), t("2026-12-11 19:00:00")}}));
        QCOMPARE(coveredHoldings(times, intervals, "cy", working), QVector<HoldingInterval>());
        QCOMPARE(coveredHoldings(times, intervals, "cy"),
                 (QVector<HoldingInterval>{{"cy", t("2026-12-12 10:00:00"), t("2026-12-12 10:20:00")}}));
    }

    void aQuarterMegabyteOfUsers_data() { ArchiveBackends::addRows(); }
    void aQuarterMegabyteOfUsers()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        SampleArchive archive;
        QVERIFY(openFresh(archive));
        QStringList names;
        for (int i = 0; i < 32768; ++i)
            names.append(QStringLiteral("u%1").arg(i, 6, 10, QLatin1Char('0')));
        const QString users = names.join(' ');
        QCOMPARE(users.size(), 256 * 1024 - 1);
        QString error;
        for (const char *minute : {"10:00", "10:01"}) {
            ArchiveSample sample;
            sample.host = QStringLiteral("h");
            sample.takenAt = at(minute);
            sample.maxLicences = 40000;
            sample.inUse = 32768;
            sample.available = 7232;
            sample.users = users;
            QVERIFY2(archive.store(sample, &error), qPrintable(error));
        }
        QCOMPARE(sampleUsers(archive, "h"), (QStringList{users, users}));
        const QVector<HoldingInterval> intervals = storedIntervals(archive);
        QCOMPARE(intervals.size(), names.size());
        QVERIFY(std::all_of(intervals.begin(), intervals.end(), [](const HoldingInterval &i) {
            return i.start == at("10:00") && i.end == at("10:01");
        }));
        QVector<DailyRollup> days;
        QVERIFY(archive.dailyRollups("h", QDate(2026, 12, 7), QDate(2026, 12, 7), days, &error));
        QCOMPARE(days[0].users, names);
    }
};

QTEST_GUILESS_MAIN(TestHoldingIntervals)
#include "tst_holdingintervals.moc"
