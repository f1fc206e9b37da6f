#include "PlanningSeries.h"
#include "planning/PoolSizing.h"

#include <QTest>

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
    void denialsUnknownAreNotZero();
    void workingHoursClipTheCover();
    void noSizeIsEnough();
    void emptyRange();
    void tableAsCsv();
};

void TestPoolSizing::hoursShortByHand_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("secsShort");
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("denied");
    // Covers 600, 600, 600, 1800, 600 s.
    QTest::newRow("1: every sample") << 1 << qint64(4200) << 1 << qint64(2);
    QTest::newRow("2") << 2 << qint64(600 + 600 + 1800) << 1 << qint64(2);
    QTest::newRow("3: the current size") << 3 << qint64(600 + 1800) << 1 << qint64(2);
    QTest::newRow("4: in use 3 plus 2 denied") << 4 << qint64(600) << 1 << qint64(2);
    QTest::newRow("5") << 5 << qint64(600) << 1 << qint64(2);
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
    // 31 days are 31 / (365.2425 / 12) months.
    QCOMPARE(row.hoursShortPerMonth, secsShort / 3600.0 / (31 / (365.2425 / 12)));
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
    // Size 1: 1.17 h in 1.02 months is 1.15 h a month; size 2: 0.83 h, 0.82 h a month.
    const PoolSizing byDefault = PoolSizing::compute(morningWithAGap(true), december);
    QCOMPARE(byDefault.suggestedSize(), std::optional<int>(2));
    QVERIFY(rowOf(byDefault, 2).suggested);
    QVERIFY(!rowOf(byDefault, 3).suggested);
    QCOMPARE(byDefault.sentence(), QStringLiteral("With 2 licences you would have been short 0.8 h a month over this range."));

    // Under 0.2 h a month: size 4, 600 s in 1.02 months is 0.16 h; "0.2" would read as not under.
    const PoolSizing strict = PoolSizing::compute(morningWithAGap(true), december, 0.2);
    QCOMPARE(strict.suggestedSize(), std::optional<int>(4));
    QCOMPARE(strict.sentence(), QStringLiteral("With 4 licences you would have been short 0.16 h a month over this range."));
    QCOMPARE(strict.footnote(), QStringLiteral("Denials were known: demand is the number in use plus the requests denied."));
}

void TestPoolSizing::denialsUnknownAreNotZero()
{
    const PoolSizing sizing = PoolSizing::compute(morningWithAGap(false), wholeDays(Monday, Monday));
    for (const PoolSizeRow &row : sizing.rows())
        QVERIFY2(!row.denied, qPrintable(QString::number(row.size)));
    // Without the two denials, demand never reaches 4.
    QCOMPARE(rowOf(sizing, 4).hoursShort, 0.0);
    QCOMPARE(rowOf(sizing, 3).hoursShort, (600 + 1800) / 3600.0);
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
    QCOMPARE(rowOf(sizing, 1).hoursShort, (300 + 600 + 1800 + 600) / 3600.0);

    // The same morning again on Saturday: outside working hours it adds nothing, not even a day.
    HostSeries week = morningWithAGap(true);
    for (const PlanningSample &s : morningWithAGap(true).samples) {
        week.samples.append(s);
        week.samples.last().takenAt = s.takenAt.addDays(5);
    }
    const PoolSizing weekdays = PoolSizing::compute(week, wholeDays(Monday, Monday.addDays(6), true));
    // Monday's 12:00 sample stays the day's last whatever Saturday holds: one period, 10 minutes.
    QCOMPARE(rowOf(weekdays, 1).hoursShort, (600 + 600 + 600 + 1800 + 600) / 3600.0);
    QCOMPARE(rowOf(weekdays, 1).daysAffected, 1);
    QCOMPARE(rowOf(weekdays, 4).denied, std::optional<qint64>(2));
}

void TestPoolSizing::noSizeIsEnough()
{
    HostSeries swamped;
    swamped.samples = {planningSample(Monday, "10:00", 1, 1, 0, 20)};
    // One minute a day is 0.51 h a month at every size up to 11.
    const PoolSizing sizing = PoolSizing::compute(swamped, wholeDays(Monday, Monday), 0.1);
    QVERIFY(!sizing.suggestedSize());
    QCOMPARE(sizing.sentence(), QStringLiteral("Even 11 licences would have been short 0.1 h a month or more over this range."));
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
    QCOMPARE(lines[2], QStringLiteral("2,no,yes,0.83,0.82,1,2"));
    QCOMPARE(lines[3], QStringLiteral("3,yes,no,0.67,0.65,1,2"));
    QCOMPARE(lines[13], QStringLiteral("13,no,no,0.00,0.00,0,0"));
    const PoolSizing unknown = PoolSizing::compute(morningWithAGap(false), wholeDays(Monday, Monday));
    QVERIFY(unknown.toCsv().split(QLatin1Char('\n'))[1].endsWith(QLatin1String(",1,")));
}

QTEST_GUILESS_MAIN(TestPoolSizing)
#include "tst_poolsizing.moc"
