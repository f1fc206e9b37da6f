// The explorer's chart without an archive: its geometry (the shared value axis with headroom
// over the ceiling, bars or a peak-keeping area, the ceiling's step line broken at gaps, merged
// exhausted marks, what lies under the mouse) and the shared palette's rule that red means
// "all in use" and nothing else.
#include "archive/ArchiveTypes.h"
#include "chart/ChartPalette.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerChartLayout.h"

#include <QImage>
#include <QTest>

#include <array>
#include <cmath>

using namespace seatwatch;

namespace {

const QDate day(2026, 3, 3);

QDateTime at(int hour, int minute = 0) { return naiveTime(day, QTime(hour, minute)); }

// Hourly peaks of one day: (hour, in use, licences, free at the least).
QVector<UsagePoint> hourly(const QVector<std::array<int, 4>> &rows)
{
    QVector<UsagePoint> points;
    for (const auto &r : rows)
        points.append(UsagePoint{at(r[0]), r[1], r[2], r[3]});
    return points;
}

ExplorerChartLayout laidOut(const QVector<UsagePoint> &points, QSize size = {900, 360})
{
    ExplorerChartLayout l;
    l.compute(points, Granularity::HourlyPeak, at(0), at(0).addDays(1), size, QFontMetrics(QFont()));
    return l;
}

} // namespace

class TestExplorerChart : public QObject {
    Q_OBJECT
private slots:
    // The old axis counted in fifths of the top (0, 7, 14, ... for 33): ticks must be round
    // steps, and the ceiling must stay below the top with room to see it.
    void valueAxisIsRoundAndClearsTheCeiling_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("licences");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("small") << 3 << 4;
        QTest::newRow("thirty-three") << 30 << 33;
        QTest::newRow("in use over the ceiling") << 140 << 120;
        QTest::newRow("thousands") << 2100 << 2400;
    }
    void valueAxisIsRoundAndClearsTheCeiling()
    {
        QFETCH(int, inUse);
        QFETCH(int, licences);
        const ExplorerChartLayout l = laidOut(hourly({{9, inUse, licences, licences - inUse}}));
        const int top = std::max({1, inUse, licences});
        QCOMPARE(l.axis.min, 0.0);
        QVERIFY2(l.axis.max >= top + std::max(1, top / 10), qPrintable(QString::number(l.axis.max)));
        const double magnitude = std::pow(10.0, std::floor(std::log10(l.axis.step)));
        const double mantissa = l.axis.step / magnitude;
        QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 5.0),
                 qPrintable(QString::number(l.axis.step)));
        QVERIFY(l.axis.step >= 1.0); // licence counts: no "2.5" ticks
        QVERIFY(l.axis.ticks().size() >= 3);
        QVERIFY((l.plot.height() / (l.axis.ticks().size() - 1)) >= 36); // grid lines as far apart as the window's
        QCOMPARE(l.zeroY, l.plot.bottom() + 1);
        QVERIFY(l.ceiling.first().first().y() > l.plot.top());
    }

    void barsStandOnZeroAndAnswerTheMouse()
    {
        const ExplorerChartLayout l = laidOut(hourly({{8, 10, 20, 10}, {9, 20, 20, 0}, {12, 5, 20, 15}}));
        QVERIFY(!l.area);
        QCOMPARE(l.bars.size(), 3);
        QVERIFY(l.columns.isEmpty());
        for (const QRectF &bar : l.bars)
            QCOMPARE(int(bar.bottom()), l.zeroY);
        QCOMPARE(int(l.bars[1].top()), l.axis.yFor(20, l.plot));
        QVERIFY(std::abs(l.bars[1].height() - 2 * l.bars[0].height()) <= 1.0);
        QVERIFY(l.bars[0].right() < l.bars[1].left() + 0.01); // an hour apart, side by side
        const QPoint inBar9 = l.bars[1].center().toPoint();
        QCOMPARE(l.pointAt(inBar9, hourly({{8, 10, 20, 10}, {9, 20, 20, 0}, {12, 5, 20, 15}})), 1);
        const QPoint at10(int(l.xFor(at(10, 30))), inBar9.y()); // no point covers 10:30
        QCOMPARE(l.pointAt(at10, hourly({{8, 10, 20, 10}, {9, 20, 20, 0}, {12, 5, 20, 15}})), -1);
        QCOMPARE(l.pointAt(QPoint(2, 2), hourly({{8, 10, 20, 10}})), -1);
    }

    // One unbroken stretch per run of neighbouring periods; a missing hour breaks the line.
    // Neighbouring exhausted periods share one mark.
    void ceilingBreaksAtGapsAndMarksMerge()
    {
        const ExplorerChartLayout l = laidOut(
            hourly({{8, 20, 20, 0}, {9, 20, 20, 0}, {10, 12, 25, 13}, {14, 25, 25, 0}, {15, 3, 25, 22}}));
        QCOMPARE(l.ceiling.size(), 2);
        // 8-10: 20 for two hours, a step up to 25 at 10:00.
        const QPolygonF first = l.ceiling[0];
        QCOMPARE(first.size(), 4);
        QCOMPARE(first[0], QPointF(l.xFor(at(8)), l.axis.yFor(20, l.plot)));
        QCOMPARE(first[1], QPointF(l.xFor(at(10)), l.axis.yFor(20, l.plot)));
        QCOMPARE(first[2], QPointF(l.xFor(at(10)), l.axis.yFor(25, l.plot)));
        QCOMPARE(first[3].x(), l.xFor(at(11)));
        QCOMPARE(l.ceiling[1].first().x(), l.xFor(at(14)));
        QCOMPARE(l.exhaustedMarks.size(), 2);
        QCOMPARE(l.exhaustedMarks[0].left(), l.xFor(at(8)));
        QCOMPARE(l.exhaustedMarks[0].right(), l.xFor(at(10)));
        QVERIFY(l.exhaustedMarks[0].bottom() < l.plot.top());
        QCOMPARE(l.exhaustedMarks[1].left(), l.xFor(at(14)));
    }

    void nothingToPlaceInAnEmptyOrTinyChart()
    {
        const ExplorerChartLayout empty = laidOut({});
        QVERIFY(empty.bars.isEmpty() && empty.ceiling.isEmpty() && empty.exhaustedMarks.isEmpty());
        QVERIFY(!empty.ticks.isEmpty()); // the range still has its dates
        const ExplorerChartLayout tiny = laidOut(hourly({{8, 20, 20, 0}}), QSize(40, 30));
        QVERIFY(tiny.bars.isEmpty() && tiny.ceiling.isEmpty());
    }

    void areaKeepsTheShortPeak()
    {
        // 1440 samples of one day on a chart narrower than that: drawn as an area, and the one
        // minute at 12:00 with 20 in use must still stand out above the 5 of every other minute.
        QVector<UsagePoint> points;
        for (int m = 0; m < 1440; ++m)
            points.append(UsagePoint{at(0).addSecs(60 * m), m == 720 ? 20 : 5, 25, 5});
        ExplorerChart chart;
        chart.resize(400, 240);
        chart.setSeries(points, Granularity::EachSample, day, day);
        QVERIFY(chart.drawsArea());
        const QImage image = chart.grab().toImage();
        const QRect plot = chart.plotRect();
        auto topOfBar = [&](int x) {
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                if (image.pixelColor(x, y) == seriesColor(1))
                    return y;
            return -1;
        };
        const int noon = plot.left() + plot.width() / 2;
        const int morning = plot.left() + plot.width() / 4;
        QVERIFY(topOfBar(morning) > 0);
        QVERIFY2(topOfBar(noon) < topOfBar(morning) - plot.height() / 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(topOfBar(noon)).arg(topOfBar(morning))));
    }

    // The explorer drew its ceiling in red beside the red exhausted marks; with the shared
    // palette, a red pixel is an exhausted mark (or its legend swatch) and nothing else.
    void onlyExhaustedMarksAreRed()
    {
        ExplorerChart chart;
        chart.resize(600, 300);
        chart.setSeries(hourly({{8, 20, 20, 0}, {9, 20, 20, 0}, {10, 12, 25, 13}, {11, 18, 25, 7}}),
                        Granularity::HourlyPeak, day, day);
        const QImage image = chart.grab().toImage();
        const ExplorerChartLayout &l = chart.layout();
        QCOMPARE(image.pixelColor(l.exhaustedMarks[0].center().toPoint()), exhaustedColor());
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int hue = c.hsvHue();
                if (c.hsvSaturation() < 80 || hue < 0 || (hue > 20 && hue < 340))
                    continue;
                QVERIFY2(l.exhaustedMarks[0].adjusted(-1, -1, 1, 1).contains(QPointF(x, y))
                             || l.legend.last().swatch.contains(x, y),
                         qPrintable(QStringLiteral("red at %1,%2").arg(x).arg(y)));
                ++red;
            }
        }
        QVERIFY(red > 0);
    }
};

QTEST_MAIN(TestExplorerChart)
#include "tst_explorerchart.moc"
