#include "PlanningSeries.h"
#include "planning/PoolSizing.h"

#include <QTest>

#include <cmath>

using namespace seatwatch;

namespace {

const QDate Monday(2026, 12, 7);

// Every 10 minutes, a pool of 3; then the collector stops until noon, so the 09:30 sample
// stands for three periods (30 minutes), not two and a half hours. Demands: 1, 5, 2, 3, 1.
HostSeries morningWithAGap(bool denialsKnown)
{
    const auto d = [denialsKnown](int n) { return denialsKnown ? std::optional<int>(n) : std::nullopt; };
    HostSeries s;
    s.host = QStringLiteral("lic01");
    s.samples = {planningSample(Monday, "09:00", 1, 3, 2, d(0)), planningSample(Monday, "09:10", 3, 3, 0, d(2)),
                 planningSample(Monday, "09:20", 2, 3, 1, d(0)), planningSample(Monday, "09:30", 3, 3, 0, d(0)),
                 planningSample(Monday, "12:00", 1, 3, 2, d(0))};
    return s;
}

const PoolSizeRow &rowOf(const PoolSizing &sizing, int size)
{
    for (const PoolSizeRow &row : sizing.rows())
        if (row.size == size)
            return row;
    qFatal("no row for size %d", size);
}

} // namespace

class TestPoolSizing : public QObject {
    Q_OBJECT
private slots:
    void hoursShortByHand_data();
    void hoursShortByHand();
    void sizesAroundTheCurrentNeverBelowOne();
    void suggestionAndSentence();
    void sameAnswerForAnyRangeThatHoldsTheData_data();
    void sameAnswerForAnyRangeThatHoldsTheData();
    void lowerBoundWhereDenialsAreUnknown();
    void denialsUnknownAreNotZero();
    void workingHoursClipTheCover();
    void answerBeyondTheUsualSizes();
    void emptyRange();
    void tableAsCsv();
};

void TestPoolSizing::hoursShortByHand_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("secsShort");
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("denied");
    // Covers 600, 600, 600, 1800, 600 s; short is demand above the size (someone refused).
    QTest::newRow("1: all but demand 1") << 1 << qint64(600 + 600 + 1800) << 1 << qint64(2);
    QTest::newRow("2") << 2 << qint64(600 + 1800) << 1 << qint64(2);
    QTest::newRow("3: the current size, in use 3 plus 2 denied") << 3 << qint64(600) << 1 << qint64(2);
    QTest::newRow("4") << 4 << qint64(600) << 1 << qint64(2);
    QTest::newRow("5: the peak demand, nobody refused") << 5 << qint64(0) << 0 << qint64(0);
    QTest::newRow("6: never short") << 6 << qint64(0) << 0 << qint64(0);
}

void TestPoolSizing::hoursShortByHand()
{
    QFETCH(int, size);
    QFETCH(qint64, secsShort);
    QFETCH(int, days);
    QFETCH(qint64, denied);
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(true), wholeDays(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    const PoolSizeRow &row = rowOf(sizing, size);
    QCOMPARE(row.hoursShort, secsShort / 3600.0);
    // A month is 365.2425 / 12 days with samples, whatever the range: here one Monday of December.
    QCOMPARE(row.hoursShortPerMonth, secsShort / 3600.0 * (365.2425 / 12));
    QCOMPARE(row.daysAffected, days);
    QCOMPARE(row.denied, std::optional<qint64>(denied));
}

void TestPoolSizing::sizesAroundTheCurrentNeverBelowOne()
{
    const PoolSizing small = PoolSizing::compute(morningWithAGap(true), wholeDays(Monday, Monday));
    QCOMPARE(small.currentSize(), 3);
    QCOMPARE(small.rows().first().size, 1);
    QCOMPARE(small.rows().last().size, 13);
    for (const PoolSizeRow &row : small.rows())
        QCOMPARE(row.current, row.size == 3);

    HostSeries big;
    big.samples = {planningSample(Monday, "09:00", 20, 25, 5), planningSample(Monday, "09:01", 30, 30, 0)};
    const PoolSizing grown = PoolSizing::compute(big, wholeDays(Monday, Monday));
    QCOMPARE(grown.currentSize(), 30); // the size at the last sample, not the first
    QCOMPARE(grown.rows().size(), 21);
    QCOMPARE(grown.rows().first().size, 20);
    QCOMPARE(grown.rows().last().size, 40);
}

void TestPoolSizing::suggestionAndSentence()
{
    const PlanningScope december = wholeDays(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // One day with samples: sizes 3 and 4 are short 600 s, 5.07 h a month; size 5, the peak
    // demand, never. The threshold is inclusive.
    const double atThree = (600 / 3600.0) / (1 / (365.2425 / 12));
    const PoolSizing byDefault = PoolSizing::compute(morningWithAGap(true), december);
    QCOMPARE(byDefault.suggestedSize(), std::optional<int>(5));
    QVERIFY(rowOf(byDefault, 5).suggested);
    QVERIFY(!rowOf(byDefault, 4).suggested);
    QVERIFY(!byDefault.atLeast());
    QCOMPARE(byDefault.sentence(), QStringLiteral("With 5 licences you would have been short 0.0 h a month over this range."));

    const PoolSizing exactly = PoolSizing::compute(morningWithAGap(true), december, atThree);
    QCOMPARE(exactly.suggestedSize(), std::optional<int>(3));
    // 5.0728 h is not over 5.0728 h: not rounded up to "5.1".
    QCOMPARE(exactly.sentence(), QStringLiteral("With 3 licences you would have been short 5.07 h a month over this range."));
    QCOMPARE(exactly.footnote(), QStringLiteral("Denials were known: demand is the number in use plus the requests denied."));
    const PoolSizing justUnder = PoolSizing::compute(morningWithAGap(true), december, std::nextafter(atThree, 0.0));
    QCOMPARE(justUnder.suggestedSize(), std::optional<int>(5));

    // 0: never short. A threshold every size meets: still never below the most in use at once.
    QCOMPARE(PoolSizing::compute(morningWithAGap(true), december, 0).suggestedSize(), std::optional<int>(5));
    const PoolSizing lax = PoolSizing::compute(morningWithAGap(true), december, 1000);
    QCOMPARE(lax.peakInUse(), 3);
    QCOMPARE(lax.suggestedSize(), std::optional<int>(3));
}

// The same samples held by ranges of a day, a week, a month and a year: the same hours a month
// and the same answer, since a month is counted in days with samples.
void TestPoolSizing::sameAnswerForAnyRangeThatHoldsTheData_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("the day") << Monday << Monday;
    QTest::newRow("its week") << Monday << Monday.addDays(6);
    QTest::newRow("December") << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("the year before") << QDate(2026, 1, 1) << QDate(2026, 12, 31);
}

void TestPoolSizing::sameAnswerForAnyRangeThatHoldsTheData()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // The morning on Monday and on Wednesday: two days with samples.
    HostSeries twoDays = morningWithAGap(true);
    for (const PlanningSample &s : morningWithAGap(true).samples) {
        twoDays.samples.append(s);
        twoDays.samples.last().takenAt = s.takenAt.addDays(2);
    }
    if (to < Monday.addDays(2))
        twoDays.samples.resize(5);
    const PoolSizing sizing = PoolSizing::compute(twoDays, wholeDays(from, to), 20);
    QCOMPARE(sizing.daysWithSamples(), to < Monday.addDays(2) ? 1 : 2);
    // Size 2: 2400 s a day, 20.29 h a month; size 3: 600 s a day, 5.07 h.
    QCOMPARE(rowOf(sizing, 2).hoursShortPerMonth, (2400 / 3600.0) * (365.2425 / 12));
    QCOMPARE(sizing.suggestedSize(), std::optional<int>(3));
}

// Where the pool ran out and the denials are unknown, the answer is at least the current size
// plus one, and says it is a lower bound; where they were known, or the pool never ran out, not.
void TestPoolSizing::lowerBoundWhereDenialsAreUnknown()
{
    const PlanningScope monday = wholeDays(Monday, Monday);
    const PoolSizing unknown = PoolSizing::compute(morningWithAGap(false), monday, 1000);
    QVERIFY(unknown.atLeast());
    QCOMPARE(unknown.suggestedSize(), std::optional<int>(4)); // the sizing alone says 3
    QCOMPARE(unknown.sentence(),
             QStringLiteral("At least 4 licences: the pool ran out while denials were unknown (day files carry no "
                            "denial statistics), so the demand turned away cannot be seen."));
    QVERIFY(rowOf(unknown, 4).suggested);

    // Known at 09:10 only: the pool also ran out at 09:30, unseen.
    HostSeries partly = morningWithAGap(false);
    partly.samples[1].deniedSincePrevious = 2;
    QVERIFY(PoolSizing::compute(partly, monday, 1000).atLeast());
    // Known everywhere, or never out: the plain answer.
    QVERIFY(!PoolSizing::compute(morningWithAGap(true), monday, 1000).atLeast());
    HostSeries roomy = morningWithAGap(false);
    for (PlanningSample &s : roomy.samples) {
        s.maxLicences = 10;
        s.available = 10 - s.inUse;
    }
    const PoolSizing plenty = PoolSizing::compute(roomy, monday, 1000);
    QVERIFY(!plenty.atLeast());
    QCOMPARE(plenty.suggestedSize(), std::optional<int>(3));
}

void TestPoolSizing::denialsUnknownAreNotZero()
{
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(false), wholeDays(Monday, Monday));
    for (const PoolSizeRow &row : sizing.rows())
        QVERIFY2(!row.denied, qPrintable(QString::number(row.size)));
    // Without the two denials, demand never passes 3.
    QCOMPARE(rowOf(sizing, 3).hoursShort, 0.0);
    QCOMPARE(rowOf(sizing, 2).hoursShort, (600 + 1800) / 3600.0);
    QCOMPARE(sizing.footnote(), QStringLiteral("Denials were not known in this range: demand is the number in use only."));

    HostSeries partly = morningWithAGap(false);
    partly.samples[1].deniedSincePrevious = 2;
    const PoolSizing some = PoolSizing::compute(partly, wholeDays(Monday, Monday));
    QCOMPARE(rowOf(some, 4).denied, std::optional<qint64>(2));
    QCOMPARE(rowOf(some, 6).denied, std::optional<qint64>(0));
    QCOMPARE(some.footnote(),
             QStringLiteral("Denials were known for 1 of 5 samples: elsewhere demand is the number in use only."));
}

void TestPoolSizing::workingHoursClipTheCover()
{
    WorkingHours late;
    QVERIFY(WorkingHours::parse(QStringLiteral("09:15-18:00"), late, nullptr));
    PlanningScope scope = wholeDays(Monday, Monday, true);
    scope.filter.hours = late;
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(true), scope);
    // 09:10-09:20 counts from 09:15 only; 09:00-09:10 not at all.
    QCOMPARE(rowOf(sizing, 4).hoursShort, 300 / 3600.0);
    QCOMPARE(rowOf(sizing, 1).hoursShort, (300 + 600 + 1800) / 3600.0);

    // The same morning again on Saturday: outside working hours it adds nothing, not even a day.
    HostSeries week = morningWithAGap(true);
    for (const PlanningSample &s : morningWithAGap(true).samples) {
        week.samples.append(s);
        week.samples.last().takenAt = s.takenAt.addDays(5);
    }
    const PoolSizing weekdays = PoolSizing::compute(week, wholeDays(Monday, Monday.addDays(6), true));
    // Monday's 12:00 sample stays the day's last whatever Saturday holds: one period, 10 minutes.
    QCOMPARE(rowOf(weekdays, 1).hoursShort, (600 + 600 + 1800) / 3600.0);
    QCOMPARE(rowOf(weekdays, 1).daysAffected, 1);
    QCOMPARE(rowOf(weekdays, 4).denied, std::optional<qint64>(2));
}

void TestPoolSizing::answerBeyondTheUsualSizes()
{
    HostSeries swamped;
    swamped.samples = {planningSample(Monday, "10:00", 15, 15, 0, 20)};
    // Demand 15 + 15 (the 20 refusals count up to the pool's size) a minute of the day, 0.51 h a
    // month at every size below 30: the table reaches past the usual ten sizes around 15 to the
    // answer and two beyond.
    const PoolSizing sizing = PoolSizing::compute(swamped, wholeDays(Monday, Monday), 0.1);
    QCOMPARE(sizing.peakDemand(), 30);
    QCOMPARE(sizing.suggestedSize(), std::optional<int>(30));
    QCOMPARE(sizing.rows().first().size, 5);
    QCOMPARE(sizing.rows().last().size, 32);
    QCOMPARE(sizing.sentence(), QStringLiteral("With 30 licences you would have been short 0.0 h a month over this range."));
}

void TestPoolSizing::emptyRange()
{
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(true), wholeDays(Monday.addDays(1), Monday.addDays(2)));
    QVERIFY(sizing.rows().isEmpty());
    QVERIFY(!sizing.suggestedSize());
    QCOMPARE(sizing.sentence(), QStringLiteral("No samples in this range, so no pool size can be suggested."));
}

void TestPoolSizing::tableAsCsv()
{
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(true), wholeDays(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    const QStringList lines = sizing.toCsv().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 13 + 1); // header, sizes 1..13, the last line's end
    QCOMPARE(lines[0], QStringLiteral("pool_size,current,suggested,hours_short,hours_short_per_month,days_affected,denied"));
    QCOMPARE(lines[2], QStringLiteral("2,no,no,0.67,20.29,1,2"));
    QCOMPARE(lines[3], QStringLiteral("3,yes,no,0.17,5.07,1,2"));
    QCOMPARE(lines[5], QStringLiteral("5,no,yes,0.00,0.00,0,0"));
    QCOMPARE(lines[13], QStringLiteral("13,no,no,0.00,0.00,0,0"));
    const PoolSizing unknown = PoolSizing::compute(morningWithAGap(false), wholeDays(Monday, Monday));
    QVERIFY(unknown.toCsv().split(QLatin1Char('\n'))[1].endsWith(QLatin1String(",1,")));
}

QTEST_GUILESS_MAIN(TestPoolSizing)
#include "tst_poolsizing.moc"
