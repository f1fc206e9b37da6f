// The one capacity answer from hand-made days: a pool short now, one whose demand grows toward
// its size, one whose demand falls, one that ran out with its denials unknown, and the same
// data seen through different ranges. Every figure is worked out in the comments.
#include "PlanningSeries.h"
#include "planning/CapacityAnswer.h"
#include "planning/CapacityAnswerFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using namespace seatwatch;

namespace {

const QDate First(2026, 11, 2); // a Monday
constexpr double DaysPerMonth = 365.2425 / 12;

// `days` days from First, each sampled every 10 minutes from 08:00 to 17:50 (60 samples, ten
// covered hours a day). day(i, t) gives the sample's in use and denials at minute t of day i;
// the pool is `size` throughout.
HostSeries days(int count, int size, const std::function<std::pair<int, std::optional<int>>(int, int)> &at)
{
    HostSeries s;
    s.host = QStringLiteral("lic01");
    for (int i = 0; i < count; ++i)
        for (int m = 8 * 60; m < 18 * 60; m += 10) {
            const auto [inUse, denied] = at(i, m);
            PlanningSample p = planningSample(First.addDays(i), "00:00", inUse, size, size - inUse, denied);
            p.takenAt = p.takenAt.addSecs(m * 60);
            s.samples.append(p);
        }
    return s;
}

CapacityAnswer answer(const HostSeries &series, const QDate &from, const QDate &to, int leadDays = 0)
{
    CapacitySettings settings;
    settings.orderLeadDays = leadDays;
    return CapacityAnswer::compute(hourBuckets(series), wholeDays(from, to), settings);
}

// 28 days of a pool of 25, full from 10:00 to 11:59 with 4 requests refused at each sample
// (demand 29), 20 in use otherwise; denials known everywhere.
HostSeries shortPool()
{
    return days(28, 25, [](int, int m) {
        return m >= 10 * 60 && m < 12 * 60 ? std::make_pair(25, std::optional<int>(4)) : std::make_pair(20, std::optional<int>(0));
    });
}

// A pool of 60 whose daily peak (at 12:00) is 10 + day, one hour a day, 15 in use otherwise.
HostSeries growingPool(int count, bool noisy)
{
    return days(count, 60, [noisy](int i, int m) {
        const int peak = 10 + i + (noisy ? (i % 2 ? 2 : -2) : 0);
        return std::make_pair(m >= 12 * 60 && m < 13 * 60 ? peak : 5, std::optional<int>(0));
    });
}

} // namespace

class TestCapacityAnswer : public QObject {
    Q_OBJECT
private slots:
    void shortNowBuysTheDifference();
    void growingDemandGivesADate();
    void fallingOrShortHistoryGivesNoDate();
    void lowerBoundWhereDenialsAreUnknown();
    void refusalsCountUpToThePoolSize_data();
    void refusalsCountUpToThePoolSize();
    void sameAnswerForAnyRangeHoldingTheData_data();
    void sameAnswerForAnyRangeHoldingTheData();
    void jsonForScripts();
};

void TestCapacityAnswer::shortNowBuysTheDifference()
{
    const QDate last = First.addDays(27);
    const CapacityAnswer a = answer(shortPool(), First, last);
    QVERIFY(a.hasSamples);
    QCOMPARE(a.currentSize, 25);
    QCOMPARE(a.peakDemand, 29);
    // Demand 29 passes 25, 26, 27 and 28 two hours a day: 2 h x 30.44 = 60.9 h a month; 29 never.
    QVERIFY(a.shortNow);
    QCOMPARE(a.hoursShortPerMonth, 2 * DaysPerMonth);
    QCOMPARE(a.suggestedSize, 29);
    QCOMPARE(a.buy, 4);
    QCOMPARE(a.buyBy, std::optional<QDate>(last));
    QVERIFY(!a.atLeast);
    // 28 days with samples out of 28, denials known in every hour the pool ran out.
    QCOMPARE(a.daysWithSamples, 28);
    QCOMPARE(a.samples, 28 * 60);
    QCOMPARE(a.coveredHours, 28 * 10.0);
    QCOMPARE(a.denialsKnownShare, 1.0);
    QCOMPARE(a.confidence, QStringLiteral("high"));
    QCOMPARE(a.sentence(), QStringLiteral("Buy 4 more now: demand passed 25 on 28 of 28 days with samples in the last "
                                          "28 days, up to 29; short 60.9 h a month at 25."));
    // The table: ten below the current size to two past the answer, the none-free time beside.
    QCOMPARE(a.sizes.first().size, 15);
    QCOMPARE(a.sizes.last().size, 31);
    for (const PoolSizeRow &row : a.sizes) {
        if (row.size == 25) {
            QCOMPARE(row.hoursShort, 28 * 2.0);
            QCOMPARE(row.hoursNoneFree, 28 * 2.0);
        }
        if (row.size == 29) {
            QVERIFY(row.suggested);
            QCOMPARE(row.hoursShort, 0.0);
            QCOMPARE(row.hoursNoneFree, 28 * 2.0); // at 29 nobody is refused, but none is free
        }
    }
}

void TestCapacityAnswer::growingDemandGivesADate()
{
    // 30 days, peaks 10..39 exactly on the line 10 + day: it reaches 60 on day 50, 21 days
    // after the last one; no residual, so the band is the line.
    const QDate last = First.addDays(29);
    const CapacityAnswer exact = answer(growingPool(30, false), First, last);
    QVERIFY(!exact.shortNow);
    QCOMPARE(exact.buy, 0);
    QCOMPARE(exact.demandReaches, std::optional<QDate>(First.addDays(50)));
    QCOMPARE(exact.buyBy, std::optional<QDate>(First.addDays(50)));
    QCOMPARE(exact.buyByEarliest, std::optional<QDate>(First.addDays(50)));
    QCOMPARE(exact.sentence(), QStringLiteral("Enough: 60 licences were short 0.0 h a month; at this trend demand reaches "
                                              "60 about 2026-12-22, so buy more by 2026-12-22."));
    // An order that takes 15 days moves the date earlier, never before the range's end.
    QCOMPARE(answer(growingPool(30, false), First, last, 15).buyBy, std::optional<QDate>(First.addDays(35)));
    QCOMPARE(answer(growingPool(30, false), First, last, 40).buyBy, std::optional<QDate>(last));

    // Peaks 2 above and below the line by turns: the band's edge reaches 60 before the line.
    const CapacityAnswer noisy = answer(growingPool(30, true), First, last);
    QVERIFY(noisy.buyBy && noisy.buyByEarliest);
    QVERIFY2(*noisy.buyByEarliest < *noisy.buyBy, qPrintable(noisy.buyByEarliest->toString(Qt::ISODate)));
    QVERIFY(qAbs(noisy.buyBy->daysTo(First.addDays(50))) <= 1);
}

void TestCapacityAnswer::fallingOrShortHistoryGivesNoDate()
{
    const HostSeries falling = days(20, 60, [](int i, int m) {
        return std::make_pair(m == 12 * 60 ? 40 - i : 5, std::optional<int>(0));
    });
    const CapacityAnswer down = answer(falling, First, First.addDays(19));
    QVERIFY(!down.buyBy);
    QCOMPARE(down.trendNote, QStringLiteral("demand is not rising"));
    QCOMPARE(down.confidence, QStringLiteral("medium")); // 20 days with samples: not 28

    const CapacityAnswer young = answer(growingPool(10, false), First, First.addDays(9));
    QVERIFY(!young.buyBy);
    QCOMPARE(young.trendNote,
             QStringLiteral("no forecast: 10 day(s) with samples, at least 14 are needed for a trend"));
    QCOMPARE(young.confidence, QStringLiteral("low"));

    // A pool growing so slowly that a year is not enough.
    const HostSeries slow = days(20, 60, [](int i, int m) {
        return std::make_pair(m == 12 * 60 ? 10 + i / 10 : 5, std::optional<int>(0));
    });
    const CapacityAnswer far = answer(slow, First, First.addDays(19));
    QVERIFY(!far.buyBy);
    QCOMPARE(far.trendNote, QStringLiteral("demand does not reach 60 within 12 months at this trend"));
}

// A pool of 10, full from 10:00 to 11:59 on 28 days with `denied` refusals at each of those 12
// samples a day, 5 in use otherwise. A refusal is a request, not a person: a few users retrying
// count many times, so a sample's refusals count up to the pool's size. Demand at the full
// samples is 10 + min(denied, 10); short at 10 for 2 h a day, 2 x 30.44 = 60.9 h a month.
void TestCapacityAnswer::refusalsCountUpToThePoolSize_data()
{
    QTest::addColumn<int>("denied");
    QTest::addColumn<int>("demand");
    QTest::newRow("fewer than the pool") << 3 << 13;
    QTest::newRow("as many as the pool") << 10 << 20;
    QTest::newRow("three times the pool") << 30 << 20;
    QTest::newRow("a retry storm") << 100000 << 20;
}

void TestCapacityAnswer::refusalsCountUpToThePoolSize()
{
    QFETCH(int, denied);
    QFETCH(int, demand);
    const HostSeries series = days(28, 10, [denied](int, int m) {
        return m >= 10 * 60 && m < 12 * 60 ? std::make_pair(10, std::optional<int>(denied))
                                           : std::make_pair(5, std::optional<int>(0));
    });
    const CapacityAnswer a = answer(series, First, First.addDays(27));
    QCOMPARE(a.peakDemand, demand);
    QVERIFY(a.shortNow);
    QCOMPARE(a.hoursShortPerMonth, 2 * DaysPerMonth);
    // The smallest size never short: the demand itself, which no size below it reaches.
    QCOMPARE(a.suggestedSize, demand);
    QCOMPARE(a.buy, demand - 10);
    QCOMPARE(a.sizes.last().size, demand + 2);
    for (const PoolSizeRow &row : a.sizes) // from 5 up, only the full samples are short
        if (row.size >= 5)
            QCOMPARE(row.hoursShort, row.size < demand ? 28 * 2.0 : 0.0);
}

void TestCapacityAnswer::lowerBoundWhereDenialsAreUnknown()
{
    // Imported days: the pool of 25 full from 10:00 to 11:59, denials unknown. The sizing alone
    // says 25 (never short above the most in use); what was turned away cannot be seen.
    const HostSeries imported = days(28, 25, [](int, int m) {
        return std::make_pair(m >= 10 * 60 && m < 12 * 60 ? 25 : 20, std::optional<int>());
    });
    const CapacityAnswer a = answer(imported, First, First.addDays(27));
    QVERIFY(a.atLeast);
    QCOMPARE(a.suggestedSize, 26);
    QCOMPARE(a.buy, 1);
    QCOMPARE(a.denialsKnownShare, 0.0);
    QCOMPARE(a.confidence, QStringLiteral("low"));
    QCOMPARE(a.sentence(), QStringLiteral("At least 26: the pool of 25 ran out and denials are unknown; buy at least 1 more."));
    QVERIFY(a.note().startsWith(QStringLiteral("The pool ran out while denials were unknown (day files carry no "
                                               "denial statistics)")));
}

// Twenty days of the short pool seen through ranges that hold them all: the same size, the same
// hours a month; only the range's own figures (its sampled share, so the confidence) differ.
void TestCapacityAnswer::sameAnswerForAnyRangeHoldingTheData_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("confidence");
    QTest::newRow("the days themselves") << First << First.addDays(27) << "high";
    QTest::newRow("a quarter") << First.addDays(-62) << First.addDays(27) << "low";
    QTest::newRow("a year") << First.addDays(-337) << First.addDays(27) << "low";
    QTest::newRow("45 days") << First.addDays(-17) << First.addDays(27) << "medium";
}

void TestCapacityAnswer::sameAnswerForAnyRangeHoldingTheData()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, confidence);
    const CapacityAnswer a = answer(shortPool(), from, to);
    QCOMPARE(a.suggestedSize, 29);
    QCOMPARE(a.hoursShortPerMonth, 2 * DaysPerMonth);
    QVERIFY(a.shortNow);
    QCOMPARE(a.confidence, confidence);
}

void TestCapacityAnswer::jsonForScripts()
{
    CapacityAnswer a = answer(shortPool(), First, First.addDays(27));
    a.host = QStringLiteral("lic01");
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(CapacityAnswerFormat::json(a).toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("host").toString(), QStringLiteral("lic01"));
    QCOMPARE(o.value("all_hosts").toBool(true), false);
    QCOMPARE(o.value("from").toString(), QStringLiteral("2026-11-02"));
    QCOMPARE(o.value("to").toString(), QStringLiteral("2026-11-29"));
    QCOMPARE(o.value("current_size").toInt(), 25);
    QCOMPARE(o.value("suggested_size").toInt(), 29);
    QCOMPARE(o.value("buy").toInt(), 4);
    QCOMPARE(o.value("buy_by").toString(), QStringLiteral("2026-11-29"));
    QCOMPARE(o.value("hours_short_a_month").toDouble(), 60.87);
    QCOMPARE(o.value("confidence").toString(), QStringLiteral("high"));
    QCOMPARE(o.value("evidence").toObject().value("covered_hours").toDouble(), 280.0);
    QVERIFY(!o.contains("stale_hosts")); // the pool's alone
    const QJsonArray sizes = o.value("sizes").toArray();
    QCOMPARE(sizes.first().toObject().value("size").toInt(), 15);
    QCOMPARE(sizes.at(10).toObject().value("hours_short_a_month").toDouble(), 60.87);

    // The pool: no host name, the stale hosts listed.
    a.allHosts = true;
    a.staleHosts = {QStringLiteral("lic02")};
    const QJsonObject pool = QJsonDocument::fromJson(CapacityAnswerFormat::json(a).toUtf8()).object();
    QVERIFY(pool.value("host").isNull());
    QCOMPARE(pool.value("stale_hosts").toArray(), QJsonArray{QStringLiteral("lic02")});
    QVERIFY(CapacityAnswerFormat::text(a).startsWith(QStringLiteral("All hosts, 2026-11-02 to 2026-11-29\n  answer")));
}

QTEST_GUILESS_MAIN(TestCapacityAnswer)
#include "tst_capacityanswer.moc"
