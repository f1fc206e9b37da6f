// The chart's widget-free arithmetic: samples shared out over pixel columns by their peak, and
// the time axis (hour or day ticks, the median sampling period, breaks) and title of a file.
#include "data/SampleColumns.h"
#include "data/SampleTimeline.h"

#include <QTest>

using namespace seatwatch;

namespace {

LicData sample(const QString &date, const QString &time, int used = 1, const QString &host = QStringLiteral("licsrv01"))
{
    LicData d;
    d.TDate = date;
    d.TTime = time;
    d.LicHost = host;
    d.MaxLicense = 25;
    d.CurrentUsers = qint16(used);
    d.AvailableLicense = qint16(25 - used);
    return d;
}

QString hhmm(int minuteOfDay)
{
    return QStringLiteral("%1:%2").arg(minuteOfDay / 60, 2, 10, QLatin1Char('0')).arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

// One sample at each of the given minutes of 5 December 2026.
LicTable dayAt(const QVector<int> &minutes)
{
    LicTable t;
    for (int m : minutes)
        t.append(sample(QStringLiteral("12-05-2026"), hhmm(m)));
    return t;
}

QVector<int> everyMinute(int from, int to, int step = 1)
{
    QVector<int> m;
    for (int i = from; i <= to; i += step)
        m.append(i);
    return m;
}

QStringList labels(const SampleTimeline &line)
{
    QStringList out;
    for (const TimeTick &t : line.ticks)
        out << QStringLiteral("%1@%2").arg(t.label).arg(t.sample);
    return out;
}

} // namespace

class TestSampleTimeline : public QObject {
    Q_OBJECT
private slots:
    void columnsCoverEverySampleOnceAndShowThePeak_data();
    void columnsCoverEverySampleOnceAndShowThePeak();
    void dayTicksAtFirstSampleOfEachHour();
    void breaksWhereSamplesLieMoreThanThreePeriodsApart_data();
    void breaksWhereSamplesLieMoreThanThreePeriodsApart();
    void monthFileTicksByDay();
    void unreadableTimesAreLeftOut();
    void titleNamesTheDayOrTheSpan_data();
    void titleNamesTheDayOrTheSpan();
};

void TestSampleTimeline::columnsCoverEverySampleOnceAndShowThePeak_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("columns");
    QTest::newRow("fewer samples than pixels: one each") << 501 << 700;
    QTest::newRow("as many as pixels") << 700 << 700;
    QTest::newRow("a minute day in 700 pixels") << 1440 << 700;
    QTest::newRow("one more than pixels") << 701 << 700;
    QTest::newRow("20,000 lines") << 20000 << 689;
    QTest::newRow("a single pixel") << 37 << 1;
}

void TestSampleTimeline::columnsCoverEverySampleOnceAndShowThePeak()
{
    QFETCH(int, samples);
    QFETCH(int, columns);
    QVector<double> values(samples);
    for (int i = 0; i < samples; ++i)
        values[i] = (i * 7919) % 26; // peaks land anywhere in a column
    const QVector<SampleColumn> shown = bucketSamples(values, columns);
    QCOMPARE(shown.size(), qMin(samples, columns));
    int next = 0;
    for (const SampleColumn &c : shown) {
        QCOMPARE(c.first, next); // in order, no sample left out or shown twice
        QVERIFY(c.last >= c.first);
        QVERIFY(c.peak >= c.first && c.peak <= c.last);
        for (int i = c.first; i <= c.last; ++i) {
            QVERIFY(values[i] <= values[c.peak]);
            if (i < c.peak)
                QVERIFY(values[i] < values[c.peak]); // the first of equal peaks
        }
        // Evenly shared: no column covers more than one sample beyond any other.
        QVERIFY(c.last - c.first + 1 <= (samples + columns - 1) / columns);
        next = c.last + 1;
    }
    QCOMPARE(next, samples);
    QVERIFY(bucketSamples(values, 0).isEmpty());
}

void TestSampleTimeline::dayTicksAtFirstSampleOfEachHour()
{
    // 07:13 to 10:59 every minute: the first sample of each hour gets the tick, even 07:13.
    const SampleTimeline line = sampleTimeline(dayAt(everyMinute(7 * 60 + 13, 10 * 60 + 59)));
    QCOMPARE(labels(line), (QStringList{"07:00@0", "08:00@47", "09:00@107", "10:00@167"}));
    QVERIFY(!line.spansDates);
    QCOMPARE(line.periodSeconds, 60);
    QVERIFY(line.breaks.isEmpty());
    QCOMPARE(line.spanTexts.value(47), QStringLiteral("08:00"));
    // Seconds are read too; a period of 30 s.
    LicTable halfMinutes;
    for (int s = 0; s < 10; ++s)
        halfMinutes.append(sample("12-05-2026", QStringLiteral("09:0%1:%2").arg(s / 2).arg(QLatin1String(s % 2 ? "30" : "00"))));
    QCOMPARE(sampleTimeline(halfMinutes).periodSeconds, 30);
}

void TestSampleTimeline::breaksWhereSamplesLieMoreThanThreePeriodsApart_data()
{
    QTest::addColumn<QVector<int>>("minutes");
    QTest::addColumn<qint64>("period");
    QTest::addColumn<QVector<int>>("breaks");
    // The case: a sample at 21:02 right after 19:00.
    QTest::newRow("evening gap") << (everyMinute(18 * 60, 19 * 60, 10) << 21 * 60 + 2 << 21 * 60 + 12) << qint64(600)
                                 << QVector<int>{7};
    QTest::newRow("exactly three periods is no break") << QVector<int>{0, 10, 20, 50, 60, 70} << qint64(600)
                                                       << QVector<int>{};
    QTest::newRow("just over three periods") << QVector<int>{0, 10, 20, 51, 61, 71} << qint64(600) << QVector<int>{3};
    QTest::newRow("two gaps") << QVector<int>{0, 1, 2, 3, 10, 11, 12, 30, 31} << qint64(60) << QVector<int>{4, 7};
    // A repeated time says nothing about the period; the median is over the real gaps.
    QTest::newRow("repeated times") << QVector<int>{0, 0, 0, 0, 0, 5, 10, 15, 40} << qint64(300) << QVector<int>{8};
    QTest::newRow("one sample") << QVector<int>{600} << qint64(0) << QVector<int>{};
    // Gaps 1, 2, 1 and 4 minutes: the lower middle, as every hours figure takes it, so the last
    // sample stands apart exactly where the figures cap the one before it at three periods.
    QTest::newRow("an even count of gaps") << QVector<int>{0, 1, 3, 4, 8} << qint64(60) << QVector<int>{4};
}

void TestSampleTimeline::breaksWhereSamplesLieMoreThanThreePeriodsApart()
{
    QFETCH(QVector<int>, minutes);
    QFETCH(qint64, period);
    QFETCH(QVector<int>, breaks);
    const SampleTimeline line = sampleTimeline(dayAt(minutes));
    QCOMPARE(line.periodSeconds, period);
    QCOMPARE(line.breaks, breaks);
}

void TestSampleTimeline::monthFileTicksByDay()
{
    // A month file: one peak line per day, the day also in the time field; 12-04 is missing.
    LicTable month;
    for (int day : {1, 2, 3, 5, 6}) {
        const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        month.append(sample(QStringLiteral("12-%1-2026").arg(dd), QStringLiteral("12-%1 %2:30").arg(dd).arg(8 + day)));
    }
    const SampleTimeline line = sampleTimeline(month);
    QVERIFY(line.spansDates);
    QCOMPARE(labels(line), (QStringList{"12-01@0", "12-02@1", "12-03@2", "12-05@3", "12-06@4"}));
    QCOMPARE(line.ticks[3].unit, 5);
    QCOMPARE(line.periodSeconds, 25 * 3600); // each day's peak an hour later
    QVERIFY(line.breaks.isEmpty()); // two days and two hours is under three periods
    QCOMPARE(line.spanTexts[3], QStringLiteral("12-05 13:30"));
    // A day file running past midnight names the day in its tool tips.
    const SampleTimeline night = sampleTimeline({sample("12-05-2026", "23:50"), sample("12-06-2026", "00:00")});
    QCOMPARE(night.spanTexts, (QStringList{"12-05 23:50", "12-06 00:00"}));
}

void TestSampleTimeline::unreadableTimesAreLeftOut()
{
    LicTable t = dayAt({600, 601, 602});
    t.insert(1, sample(QStringLiteral("UNDEF"), QStringLiteral("UNDEF")));
    t.insert(3, sample(QStringLiteral("12-05-2026"), QStringLiteral("25:61")));
    QCOMPARE(sampleMoment(t[1]), NoMoment);
    QCOMPARE(sampleMoment(t[3]), NoMoment);
    const SampleTimeline line = sampleTimeline(t);
    QCOMPARE(labels(line), QStringList{"10:00@0"});
    QCOMPARE(line.periodSeconds, 60);
    QVERIFY(line.breaks.isEmpty());
    QCOMPARE(line.spanTexts.size(), t.size());
    // Gaps 120, 300 (from where the step back stood) and 60: the step back itself is none.
    QCOMPARE(samplingPeriod({NoMoment, 100, NoMoment, 220, 100, 400, 460}), 120);
}

void TestSampleTimeline::titleNamesTheDayOrTheSpan_data()
{
    QTest::addColumn<LicTable>("table");
    QTest::addColumn<QString>("title");
    QTest::newRow("one day, from the second line")
        << LicTable{sample("12-05-2026", "09:00", 1, "first"), sample("12-05-2026", "09:10", 1, "licsrv01")}
        << "12-05-2026 (licsrv01)";
    LicTable month;
    for (int day = 1; day <= 31; ++day)
        month.append(sample(QStringLiteral("12-%1-2026").arg(day, 2, 10, QLatin1Char('0')), "12:00"));
    QTest::newRow("a month") << month << "12-01-2026 - 12-31-2026 (licsrv01)";
    QTest::newRow("unreadable dates: the second line's")
        << LicTable{sample("x", "09:00"), sample("y", "09:10"), sample("z", "09:20")} << "y (licsrv01)";
    QTest::newRow("one sample keeps the title") << LicTable{sample("12-05-2026", "09:00")} << QString();
}

void TestSampleTimeline::titleNamesTheDayOrTheSpan()
{
    QFETCH(LicTable, table);
    QFETCH(QString, title);
    QCOMPARE(chartTitle(table), title);
}

QTEST_GUILESS_MAIN(TestSampleTimeline)
#include "tst_sampletimeline.moc"
