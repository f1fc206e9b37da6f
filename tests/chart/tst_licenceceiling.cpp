#include "chart/LicChart.h"
#include "chart/UsageChartDrawer.h"
#include "data/LicFileReader.h"

#include "LicRecords.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace seatwatch;

namespace {
// A day of samples with the given (in use, maximum, available) counts, ten minutes apart.
struct Counts {
    qint16 inUse, max, available;
};
LicTable day(const QVector<Counts> &counts)
{
    LicTable t;
    for (int i = 0; i < counts.size(); ++i)
        t.append(licRecord(QStringLiteral("12-05-2026"), QStringLiteral("09:%1").arg(i * 10, 2, 10, QLatin1Char('0')),
                           QStringLiteral("lichost1"), counts[i].max, counts[i].inUse, counts[i].available,
                           QStringLiteral("anna")));
    return t;
}

struct DrawnChart {
    LicChart chart;
    QLabel title;
    explicit DrawnChart(const LicTable &table)
    {
        chart.resize(817, 305);
        UsageChartDrawer(&chart, &title).drawChart(table);
    }
    QImage picture()
    {
        QImage image(chart.size(), QImage::Format_RGB32);
        chart.render(&image);
        return image;
    }
};

bool isMarkRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60;
}
} // namespace

// The licence ceiling on the usage chart: the step line of the maximum, an axis that always
// reaches it, and the marks of samples in which no licence was free.
class TestLicenceCeiling : public QObject {
    Q_OBJECT
private slots:
    void quietDayStillShowsTheCeiling();
    void changingMaximumStepsTheLine();
    void marksOnExhaustedSamplesOnly_data();
    void marksOnExhaustedSamplesOnly();
    void redrawForgetsTheLastFilesCeiling();
    void monthFileGetsLineAndMarks();
    void sharedColumnsKeepStepsAndMarksExact();
};

void TestLicenceCeiling::quietDayStillShowsTheCeiling()
{
    DrawnChart d(day({{1, 25, 24}, {3, 25, 22}, {2, 25, 23}, {0, 25, 25}}));
    const ValueAxis axis = d.chart.valueAxis();
    // The axis reaches 25 without a wasted step above it, not the day's peak of 3.
    QVERIFY2(axis.max >= 25 && axis.max < 25 + axis.step, qPrintable(QString::number(axis.max)));

    const QVector<CeilingRun> runs = d.chart.ceilingRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].value, 25.0);
    QCOMPARE(ChartLayout::ceilingText(runs[0].value), QStringLiteral("Max 25"));
    QCOMPARE(runs[0].y, d.chart.yForValue(25));
    const QRect plot = d.chart.plotRect();
    QVERIFY(runs[0].left <= d.chart.barRect(1, 1).left() && runs[0].right >= d.chart.barRect(1, 4).right());
    QVERIFY(!runs[0].label.isEmpty());
    // The peak bar stands far below the line: the gap is what the user reads.
    const QRect peak = d.chart.barRect(1, 2);
    QVERIFY(peak.top() - runs[0].y > plot.height() * 3 / 4);
    QVERIFY(d.chart.exhaustedMarks().isEmpty());

    // The line is really painted at its height, and the label above it.
    const QImage image = d.picture();
    const int x = (plot.left() + plot.right()) / 2;
    QVERIFY(qGray(image.pixel(x, runs[0].y)) < 80);
    QVERIFY(qGray(image.pixel(x, runs[0].y - 6)) > 200 || runs[0].label.contains(x, runs[0].y - 6));
}

void TestLicenceCeiling::changingMaximumStepsTheLine()
{
    // More licences bought at 09:20, some taken back at 09:40.
    DrawnChart d(day({{5, 25, 20}, {8, 25, 17}, {12, 30, 18}, {30, 30, 0}, {4, 20, 16}, {6, 20, 14}}));
    const ValueAxis axis = d.chart.valueAxis();
    QVERIFY(axis.max >= 30);

    const QVector<CeilingRun> runs = d.chart.ceilingRuns();
    QCOMPARE(runs.size(), 3);
    const double values[] = {25, 30, 20};
    const int firstSeries[] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(runs[i].value, values[i]);
        QCOMPARE(runs[i].y, d.chart.yForValue(values[i]));
        QCOMPARE(runs[i].joinsPrevious, i > 0);
        // Each run covers exactly its own samples' bars.
        const QRect first = d.chart.barRect(1, firstSeries[i]);
        const QRect last = d.chart.barRect(1, firstSeries[i] + 1);
        QVERIFY(runs[i].left <= first.left() && runs[i].right > last.right());
        if (i > 0) {
            QCOMPARE(runs[i].left, runs[i - 1].right);
            QVERIFY(runs[i].left > d.chart.barRect(1, firstSeries[i] - 1).right());
        }
    }
    QVERIFY(runs[1].y < runs[0].y && runs[0].y < runs[2].y);
    // The full sample at 30 of 30 reaches the line exactly.
    QCOMPARE(d.chart.barRect(1, 4).top(), runs[1].y);
}

void TestLicenceCeiling::marksOnExhaustedSamplesOnly_data()
{
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("exhausted");
    QTest::newRow("one free") << 24 << 25 << 1 << false;
    QTest::newRow("all in use") << 25 << 25 << 0 << true;
    QTest::newRow("none free, held elsewhere") << 3 << 25 << 0 << true;
    QTest::newRow("more in use than the maximum") << 26 << 25 << 0 << true;
    QTest::newRow("in use reaches maximum, counts disagree") << 25 << 25 << 2 << true;
    QTest::newRow("idle") << 0 << 25 << 25 << false;
}

void TestLicenceCeiling::marksOnExhaustedSamplesOnly()
{
    QFETCH(int, inUse);
    QFETCH(int, max);
    QFETCH(int, available);
    QFETCH(bool, exhausted);
    // The sample under test between two calm ones, so a mark that lands on a neighbour shows.
    DrawnChart d(day({{10, 25, 15}, {qint16(inUse), qint16(max), qint16(available)}, {11, 25, 14}}));

    const QImage image = d.picture();
    const int tickY = d.chart.plotRect().bottom() + 3;
    for (int s = 1; s <= 3; ++s) {
        const bool expected = s == 2 && exhausted;
        const QRect bar = d.chart.barRect(1, s);
        bool marked = false;
        for (const QRect &mark : d.chart.exhaustedMarks())
            marked = marked || (mark.left() <= bar.center().x() && mark.right() >= bar.center().x());
        QCOMPARE(marked, expected);
        QCOMPARE(isMarkRed(image.pixel(bar.center().x(), tickY)), expected);
        QCOMPARE(d.chart.legendText(s).endsWith(QLatin1String(" all in use")), expected);
        QVERIFY(d.chart.legendText(s).startsWith(d.chart.columnLabel(s)));
    }
    QCOMPARE(d.chart.columnLabel(2), QStringLiteral("09:10(%1)").arg(inUse)); // the series label stays
}

void TestLicenceCeiling::redrawForgetsTheLastFilesCeiling()
{
    DrawnChart d(day({{25, 25, 0}, {25, 25, 0}, {25, 25, 0}}));
    QCOMPARE(d.chart.exhaustedMarks().size(), 6); // cap and tick for each
    UsageChartDrawer(&d.chart, &d.title).drawChart(day({{4, 40, 36}}));
    QVERIFY(d.chart.exhaustedMarks().isEmpty());
    QCOMPARE(d.chart.ceilingRuns().size(), 1);
    QCOMPARE(d.chart.ceilingRuns()[0].value, 40.0);
    QCOMPARE(d.chart.legendText(1), d.chart.columnLabel(1));
}

void TestLicenceCeiling::monthFileGetsLineAndMarks()
{
    // One peak sample per day; the 28th ran out, and licences were added by the 30th.
    LicTable month;
    const LicLoadResult read = readLicFile(QFINDTESTDATA("../fixtures/chart/month_with_full_day.txt"), month);
    QVERIFY(read.ok);
    DrawnChart d(month);
    const QVector<CeilingRun> runs = d.chart.ceilingRuns();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].value, 12.0);
    QCOMPARE(runs[1].value, 16.0);
    QVERIFY(d.chart.valueAxis().max >= 16);
    QCOMPARE(d.chart.legendText(2), QStringLiteral("11-28 14:30(12) all in use"));
    QCOMPARE(d.chart.legendText(1), QStringLiteral("11-27 10:00(7)"));
    QCOMPARE(d.chart.exhaustedMarks().size(), 2);
}

void TestLicenceCeiling::sharedColumnsKeepStepsAndMarksExact()
{
    // A day a minute, far more samples than pixel columns: the maximum rises from 25 to 30 at
    // sample 1001, and only sample 500 is full: the server had none free, though only 2 were
    // in use, so it is not the peak of its column.
    QVector<Counts> counts;
    for (int i = 1; i <= 1440; ++i) {
        const qint16 max = i <= 1000 ? 25 : 30;
        const qint16 inUse = i == 500 ? 2 : qint16(3 + i % 4);
        counts.append({inUse, max, i == 500 ? qint16(0) : qint16(max - inUse)});
    }
    LicTable table = day(counts);
    for (int i = 0; i < table.size(); ++i)
        table[i].TTime = QStringLiteral("%1:%2").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    DrawnChart d(table);
    QVERIFY(d.chart.barRect(1, 1000) == d.chart.barRect(1, 1001) || d.chart.barRect(1, 999) == d.chart.barRect(1, 1000));
    const QVector<CeilingRun> runs = d.chart.ceilingRuns();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].value, 30.0);
    // The step stands where sample 1001 begins, inside or at the edge of the column holding it.
    const QRect step = d.chart.barRect(1, 1001);
    QVERIFY2(runs[1].left >= step.left() - 1 && runs[1].left <= step.right() + 1,
             qPrintable(QStringLiteral("%1 vs %2..%3").arg(runs[1].left).arg(step.left()).arg(step.right())));
    QCOMPARE(runs[0].right, runs[1].left);
    // The full sample's column carries the marks, though another sample there may be its peak.
    const QVector<QRect> marks = d.chart.exhaustedMarks();
    QCOMPARE(marks.size(), 2);
    const QRect full = d.chart.barRect(1, 500);
    QVERIFY(d.chart.seriesAt(full.center()) != 500);
    QVERIFY(marks[0].left() <= full.left() && marks[0].right() >= full.right());
    QVERIFY(marks[1].left() <= full.left() && marks[1].right() >= full.right());
}

QTEST_MAIN(TestLicenceCeiling)
#include "tst_licenceceiling.moc"
