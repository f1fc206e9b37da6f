// The explorer's figures on memory: day roll-ups, the nearest-rank percentile, the summary
// over days and the automatic choice of granularity.
#include "archive/UsageSummary.h"

#include <QTest>

using namespace seatwatch;

namespace {

ArchiveSample at(const QString &time, int max, int inUse, int available, const QString &users)
{
    return ArchiveSample{"h", archiveTime(time), max, inUse, available, users};
}

} // namespace

class TestUsageSummary : public QObject {
    Q_OBJECT
private slots:
    // Worked figures: sumInUse is 9 + 2 + 9 + 3 = 23, maxLicences is the largest of 9, 10, 10 and
    // 10, and minAvailable is the least of 0, 8, 1 and -1, so a negative count is kept as it is.
    void rollupOfOneDay()
    {
        // Peak 9 reached twice: the first time counts. No licence free at 07:10 and 23:59.
        const DailyRollup r = rollupDay({at("2026-05-01 07:10:00", 9, 9, 0, "ann  bob"),
                                         at("2026-05-01 08:00:00", 10, 2, 8, ""),
                                         at("2026-05-01 12:00:00", 10, 9, 1, "bob cy"),
                                         at("2026-05-01 23:59:00", 10, 3, -1, "ann")});
        QCOMPARE(r.day, QDate(2026, 5, 1));
        QCOMPARE(r.samples, 4);
        QCOMPARE(r.sumInUse, 23);
        QCOMPARE(r.peakInUse, 9);
        QCOMPARE(r.peakAt, archiveTime("2026-05-01 07:10:00"));
        QCOMPARE(r.maxLicences, 10);
        QCOMPARE(r.minAvailable, -1);
        // An hour with no licence free sets its own bit, so 07:10 sets bit 7 and 23:59 sets bit
        // 23, while 08:00 with 8 free and 12:00 with 1 free set nothing.
        QCOMPARE(r.exhaustedHours, (1u << 7) | (1u << 23));
        // Users texts are split on blanks, so the double blank and the empty text add no name, and
        // each name appears once.
        QCOMPARE(r.users, (QStringList{"ann", "bob", "cy"}));
        QCOMPARE(rollupDay({}).samples, 0);
    }

    // A day's roll-up extended by later samples (the collector's run) equals the roll-up of
    // all of them, wherever the day is cut: the first peak stays first on a tie, denials add
    // up and unknown stays unknown until something is known.
    void extendedRollupIsTheWholeDays()
    {
        // The last sample raises the maximum to 12 and brings in dan, so a merge must take the
        // larger maximum and the union of users.
        QVector<ArchiveSample> day{at("2026-05-01 07:10:00", 9, 9, 0, "ann  bob"),
                                   at("2026-05-01 08:00:00", 10, 2, 8, ""),
                                   at("2026-05-01 12:00:00", 10, 9, 1, "bob cy"),
                                   at("2026-05-01 23:59:00", 12, 3, -1, "ann dan")};
        // Samples 0 and 1 leave deniedDelta unset, which makes the whole day's denied 4 + 0 = 4.
        day[2].deniedDelta = 4;
        day[3].deniedDelta = 0;
        day[3].revokedDelta = 1;
        const DailyRollup whole = rollupDay(day);
        QCOMPARE(whole.events.denied, std::optional<qint64>(4));
        // The cut runs up to the size inclusive, so a merge with an empty roll-up on either side
        // is checked too.
        for (int cut = 0; cut <= day.size(); ++cut)
            QCOMPARE(mergeRollups(rollupDay(day.mid(0, cut)), rollupDay(day.mid(cut))), whole);
        // Neither part holds a sample with deniedDelta set, so the merge must keep denied unknown
        // rather than turn it into zero.
        QVERIFY(!mergeRollups(rollupDay(day.mid(0, 2)), rollupDay(day.mid(1, 1))).events.denied);
    }

    // Nearest rank takes the sorted value at rank ceil(percent × n / 100). At 95, twenty values
    // give rank 19 and twenty-one give ceil(19.95) = 20. Four values at 50 give rank 2, and 100 of
    // three values gives the largest. No values give 0.
    void percentile_data()
    {
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QVector<int>{} << 95 << 0;
        QTest::newRow("one") << QVector<int>{7} << 95 << 7;
        QTest::newRow("twenty, unsorted") << QVector<int>{20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}
                                          << 95 << 19;
        QTest::newRow("twenty-one") << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}
                                    << 95 << 20;
        QTest::newRow("median of four") << QVector<int>{4, 1, 3, 2} << 50 << 2;
        QTest::newRow("hundredth") << QVector<int>{5, 9, 1} << 100 << 9;
    }
    void percentile()
    {
        QFETCH(QVector<int>, values);
        QFETCH(int, percent);
        QFETCH(int, expected);
        QCOMPARE(nearestRankPercentile(values, percent), expected);
    }

    void summaryOverDays()
    {
        DailyRollup a;
        a.day = QDate(2026, 5, 1);
        a.samples = 2;
        a.sumInUse = 10;
        a.peakInUse = 8;
        a.peakAt = archiveTime("2026-05-01 10:00:00");
        a.exhaustedHours = 0b101;
        a.users = {"ann", "bob"};
        DailyRollup b = a;
        b.day = QDate(2026, 5, 2);
        b.samples = 3;
        b.sumInUse = 3;
        b.peakAt = archiveTime("2026-05-02 09:00:00"); // same peak, later day: the first stays
        b.exhaustedHours = 0b1;
        b.users = {"bob", "cy"};
        // The average is the summed sumInUse over the summed samples, (10 + 3) / 5 = 2.6, not a
        // mean of day averages. hoursExhausted counts set bits: two in 0b101 and one in 0b1. bob
        // is on both days, so there are three distinct users.
        const UsageSummary s = summarize({a, b});
        QCOMPARE(s.samples, 5);
        QCOMPARE(s.peak, 8);
        QCOMPARE(s.peakAt, a.peakAt);
        QCOMPARE(s.averageInUse, 13.0 / 5);
        QCOMPARE(s.dailyPeakP95, 8);
        QCOMPARE(s.hoursExhausted, 3);
        QCOMPARE(s.distinctUsers, 3);
        // The summary line writes the peak's date month first, then day, then year.
        QVERIFY(summaryLine(s).startsWith("Peak 8 on 05-01-2026 10:00"));

        const UsageSummary none = summarize({});
        QCOMPARE(none.samples, 0);
        QVERIFY(!none.peakAt.isValid());
        QCOMPARE(summaryLine(none), QStringLiteral("No samples in this range."));
    }

    // The span counts both ends, so up to 7 days give each sample, 8 to 62 days give hourly peaks,
    // and 63 and more give daily peaks.
    void granularityByRange_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<Granularity>("expected");
        QTest::newRow("one day") << 1 << Granularity::EachSample;
        QTest::newRow("last 7 days") << 7 << Granularity::EachSample;
        QTest::newRow("8 days") << 8 << Granularity::HourlyPeak;
        QTest::newRow("last 30 days") << 30 << Granularity::HourlyPeak;
        QTest::newRow("62 days") << 62 << Granularity::HourlyPeak;
        QTest::newRow("63 days") << 63 << Granularity::DailyPeak;
        QTest::newRow("last 12 months") << 365 << Granularity::DailyPeak;
    }
    void granularityByRange()
    {
        QFETCH(int, days);
        QFETCH(Granularity, expected);
        const QDate from(2026, 1, 1);
        QCOMPARE(automaticGranularity(from, from.addDays(days - 1)), expected);
    }

    void archiveTimes()
    {
        QCOMPARE(archiveTimeText(archiveTime("2026-03-29 02:30:00")), QStringLiteral("2026-03-29 02:30:00"));
        // Either a T or a blank may separate date and time, and the seconds may be left out.
        QCOMPARE(archiveTime("2026-03-29T02:30:00"), archiveTime("2026-03-29 02:30:00"));
        QCOMPARE(archiveTime("2026-03-29 02:30"), archiveTime("2026-03-29 02:30:00"));
        // Refused: fields in the wrong order, a day the month lacks, hour 24, a one-digit month, a
        // non-digit, a sign and the empty text.
        for (const char *bad : {"03-29-2026 02:30", "2026-02-30 10:00:00", "2026-03-29 24:00:00", "2026-3-29 10:00:00",
                                "2026-03-29 10:0x:00", "-026-03-29 10:00:00", ""})
            QVERIFY2(!archiveTime(bad).isValid(), bad);
    }
};

// Nothing here is painted, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUsageSummary)
#include "tst_usagesummary.moc"
