#include "PlanningSeries.h"
#include "planning/DemandHeatmap.h"

#include <QTest>

using namespace seatwatch;

namespace {

const QDate Tuesday(2026, 12, 8);
constexpr int Tue = 2;

// Every 20 minutes, then a 30-minute gap: 10:40 stands for 10:40-11:10 (split 20 + 10 minutes
// at the hour), 11:10 for one period, 11:10-11:30.
HostSeries hostA()
{
    HostSeries s;
    s.host = QStringLiteral("lic01");
    s.samples = {planningSample(Tuesday, "10:00", 25, 25, 0, 4), planningSample(Tuesday, "10:20", 20, 25, 5, 0),
                 planningSample(Tuesday, "10:40", 25, 25, 0), planningSample(Tuesday, "11:10", 10, 25, 15)};
    return s;
}

} // namespace

class TestDemandHeatmap : public QObject {
    Q_OBJECT
private slots:
    void cellsByHand();
    void hoverTexts_data();
    void hoverTexts();
    void peakSumsHostsPerHourNotPerCell();
    void workingHoursLeaveCellsEmpty();
    void sequentialColours();
    void cellColoursFollowTheMeasure();
    void cellsAsCsv();
};

void TestDemandHeatmap::cellsByHand()
{
    const DemandHeatmap map = DemandHeatmap::compute({hostA()}, wholeDays(Tuesday, Tuesday));
    const HeatCell &ten = map.cell(Tue, 10);
    QCOMPARE(ten.coveredSecs, qint64(3600));
    QCOMPARE(ten.noneFreeSecs, qint64(2400)); // 10:00-10:20 and 10:40-11:00
    QCOMPARE(ten.denied, std::optional<qint64>(4));
    QCOMPARE(ten.peak, 25);
    const HeatCell &eleven = map.cell(Tue, 11);
    QCOMPARE(eleven.coveredSecs, qint64(600 + 1200));
    QCOMPARE(eleven.noneFreeSecs, qint64(600));
    QVERIFY(!eleven.denied);
    QCOMPARE(eleven.peak, 25); // 25 were still in use at 11:00-11:10
    QVERIFY(!map.cell(Tue, 9).hasData);
    QVERIFY(!map.cell(Tue, 12).hasData);
}

void TestDemandHeatmap::hoverTexts_data()
{
    QTest::addColumn<int>("hosts");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");
    QTest::newRow("known denials") << 1 << 10 << "Tue 10:00-11:00: peak 25 of 25, no licence free 67% of the time, 4 denied";
    QTest::newRow("unknown denials") << 1 << 11
                                     << "Tue 11:00-12:00: peak 25 of 25, no licence free 33% of the time, denials unknown";
    QTest::newRow("no samples") << 1 << 9 << "Tue 09:00-10:00: no samples";
    // A second host of 5, full at 10:05 with one denial (its one sample stands for a minute):
    // peaks and ceilings add up, 2460 of 3660 host-seconds had none free.
    QTest::newRow("two hosts") << 2 << 10 << "Tue 10:00-11:00: peak 30 of 30, no licence free 67% of the time, 5 denied";
    QTest::newRow("last hour of the day") << 1 << 23 << "Tue 23:00-24:00: no samples";
}

void TestDemandHeatmap::hoverTexts()
{
    QFETCH(int, hosts);
    QFETCH(int, hour);
    QFETCH(QString, text);
    QVector<HostSeries> series = {hostA()};
    if (hosts == 2)
        series.append({QStringLiteral("lic02"), {planningSample(Tuesday, "10:05", 5, 5, 0, 1)}});
    QCOMPARE(DemandHeatmap::compute(series, wholeDays(Tuesday, Tuesday)).hoverText(Tue, hour), text);
}

void TestDemandHeatmap::peakSumsHostsPerHourNotPerCell()
{
    // Two Tuesdays. Week 1: 25 + 2 in use; week 2: 20 + 9. The pool's busiest hour had 29;
    // adding each host's own busiest Tuesday (25 + 9 = 34) would invent a peak that never was.
    const QDate next = Tuesday.addDays(7);
    HostSeries a{QStringLiteral("a"), {planningSample(Tuesday, "10:00", 25, 25, 0), planningSample(next, "10:00", 20, 25, 5)}};
    HostSeries b{QStringLiteral("b"), {planningSample(Tuesday, "10:30", 2, 10, 8), planningSample(next, "10:30", 9, 10, 1)}};
    const DemandHeatmap map = DemandHeatmap::compute({a, b}, wholeDays(Tuesday, next));
    QCOMPARE(map.cell(Tue, 10).peak, 29);
    QCOMPARE(map.cell(Tue, 10).ceiling, 35);
}

void TestDemandHeatmap::workingHoursLeaveCellsEmpty()
{
    HostSeries early = hostA();
    for (PlanningSample &s : early.samples)
        s.takenAt = s.takenAt.addSecs(-4 * 3600); // 06:00 to 07:10
    const DemandHeatmap map = DemandHeatmap::compute({early}, wholeDays(Tuesday, Tuesday, true));
    QVERIFY(!map.cell(Tue, 6).hasData);
    // 07:00-07:10 of the 06:40 sample (none free) and 07:10-07:30 of the last one.
    QCOMPARE(map.cell(Tue, 7).coveredSecs, qint64(1800));
    QCOMPARE(map.cell(Tue, 7).noneFreeSecs, qint64(600));
    QVERIFY(!map.cell(Tue, 7).denied);
}

void TestDemandHeatmap::sequentialColours()
{
    QCOMPARE(ColourScale::at(0).hex(), QStringLiteral("#440154"));
    QCOMPARE(ColourScale::at(1).hex(), QStringLiteral("#fde725"));
    QCOMPARE(ColourScale::at(0.5).hex(), QStringLiteral("#26828e"));
    QCOMPARE(ColourScale::at(1.0 / 16).hex(), QStringLiteral("#461566")); // halfway between the first stops
    QCOMPARE(ColourScale::at(-3), ColourScale::at(0));
    QCOMPARE(ColourScale::at(7), ColourScale::at(1));
    // Lightness rises all along the scale, so it reads without telling hues apart.
    double last = -1;
    for (int i = 0; i <= 40; ++i) {
        const Rgb c = ColourScale::at(i / 40.0);
        const double luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        QVERIFY2(luminance > last, qPrintable(QStringLiteral("%1 at %2").arg(c.hex()).arg(i / 40.0)));
        last = luminance;
    }
}

void TestDemandHeatmap::cellColoursFollowTheMeasure()
{
    const DemandHeatmap map = DemandHeatmap::compute({hostA()}, wholeDays(Tuesday, Tuesday));
    using M = DemandHeatmap::Measure;
    QCOMPARE(map.colour(Tue, 10, M::NoneFreeShare), ColourScale::at(2400.0 / 3600));
    QCOMPARE(map.colour(Tue, 10, M::PeakInUse), ColourScale::at(1)); // the highest peak tops the scale
    QCOMPARE(map.colour(Tue, 10, M::Denied), ColourScale::at(1));
    QCOMPARE(map.colour(Tue, 11, M::Denied), ColourScale::empty()); // unknown is not "none"
    QCOMPARE(map.colour(Tue, 9, M::PeakInUse), ColourScale::empty());
    QCOMPARE(map.scaleMax(M::Denied), 4.0);
}

void TestDemandHeatmap::cellsAsCsv()
{
    const QStringList lines = DemandHeatmap::compute({hostA()}, wholeDays(Tuesday, Tuesday)).toCsv().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 7 * 24 + 1);
    QCOMPARE(lines[0], QStringLiteral("weekday,hour,peak_in_use,max_licences,no_licence_free_share,denied"));
    QCOMPARE(lines[1], QStringLiteral("Mon,0,,,,"));
    QCOMPARE(lines[1 + 24 + 10], QStringLiteral("Tue,10,25,25,0.667,4"));
    QCOMPARE(lines[1 + 24 + 11], QStringLiteral("Tue,11,25,25,0.333,")); // denials unknown
}

QTEST_GUILESS_MAIN(TestDemandHeatmap)
#include "tst_demandheatmap.moc"
