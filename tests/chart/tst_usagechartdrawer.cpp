/*
 * Checks that UsageChartDrawer turns a table of licence samples into a LicChart with one row
 * labelled "Time" and one column per sample, each column labelled "time(users)" and valued by the
 * user count. The helpers build samples whose maximum is 30 and whose available count is 30 minus
 * the users. A drawer is built over a chart and a title label, and drawChart is then called once
 * or several times. The tests check that a shorter table after a longer one leaves no trace, that
 * the legend setting is kept, and that makeChartVisible raises the chart without drawing anything.
 * Once the chart has been deleted, drawChart must fail with a reason.
 */
#include "chart/LicChart.h"
#include "chart/UsageChartDrawer.h"

#include <QLabel>
#include <QTest>

using namespace seatwatch;

namespace {
// Available is derived from users so the two always add up to 30: 4 users give 26 and -3 users
// give 33.
LicData sample(const QString &time, qint16 users, const QString &date = QStringLiteral("12/05/2024"),
               const QString &host = QStringLiteral("lichost1"))
{
    LicData d;
    d.TDate = date;
    d.TTime = time;
    d.LicHost = host;
    d.MaxLicense = 30;
    d.CurrentUsers = users;
    d.AvailableLicense = qint16(30 - users);
    d.ActiveUsers = QStringLiteral("alice bob");
    return d;
}

// Sample i gets its own date and host, the time 8 + i/60 hours and i%60 minutes, and i%17 users;
// for i = 39 that is "08:39" with 5 users, the label checked for column 40.
LicTable samples(int n)
{
    LicTable t;
    for (int i = 0; i < n; ++i)
        t.append(sample(QStringLiteral("%1:%2").arg(8 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                        qint16(i % 17), QStringLiteral("day%1").arg(i), QStringLiteral("host%1").arg(i)));
    return t;
}
} // namespace

class TestUsageChartDrawer : public QObject {
    Q_OBJECT
private slots:
    void drawsOneSeriesPerSample();
    void shorterTableLeavesNoTraceOfLongerOne();
    void singleSampleKeepsTitle();
    void countsOfZeroAndBelowAreDrawnAsGiven();
    void legendSettingSurvivesRedraw();
    void makeChartVisibleCoversNoDataLabel();
    void refusesWhenChartIsGone();
};

void TestUsageChartDrawer::drawsOneSeriesPerSample()
{
    LicChart chart;
    QLabel title(QStringLiteral("Title"));
    UsageChartDrawer drawer(&chart, &title);
    QVERIFY(drawer.drawChart({sample("09:00", 4, "12/05/2024", "first"), sample("09:15", 6, "12/05/2024", "lichost1"),
                      sample("09:30", 5, "12/05/2024", "third")}));

    QCOMPARE(title.text(), QStringLiteral("12/05/2024 (lichost1)")); // sample 1's host
    // Rows and columns are counted from 1; each sample becomes a column of the single row.
    QCOMPARE(chart.rowCount(), 1);
    QCOMPARE(chart.rowLabel(1), QStringLiteral("Time"));
    QCOMPARE(chart.columnCount(), 3);
    const QStringList labels{"09:00(4)", "09:15(6)", "09:30(5)"};
    const double values[] = {4, 6, 5};
    for (int s = 1; s <= 3; ++s) {
        QCOMPARE(chart.columnLabel(s), labels[s - 1]);
        QCOMPARE(chart.value(1, s), values[s - 1]);
    }
    QVERIFY(chart.isHidden()); // drawing alone does not show the chart
}

// The first draw fills 40 columns and the second only 3, so every slot from 4 to 40 must come back
// empty: no label, a null bar, a null legend entry and no legend scroll range left over.
void TestUsageChartDrawer::shorterTableLeavesNoTraceOfLongerOne()
{
    LicChart chart;
    // The fixed size gives the bars and legend an area to be laid out in, so the geometry checks
    // have real rectangles to compare.
    chart.resize(817, 305);
    QLabel title;
    UsageChartDrawer drawer(&chart, &title);
    QVERIFY(drawer.drawChart(samples(40)));
    QCOMPARE(chart.columnCount(), 40);
    QCOMPARE(chart.columnLabel(40), QStringLiteral("08:39(5)"));

    LicTable three{sample("10:00", 1), sample("10:10", 2), sample("10:20", 3)};
    QVERIFY(drawer.drawChart(three));
    QCOMPARE(chart.columnCount(), 3);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("10:00(1)"));
    QCOMPARE(chart.columnLabel(3), QStringLiteral("10:20(3)"));
    QCOMPARE(chart.value(1, 3), 3.0);
    for (int s = 4; s <= 40; ++s) {
        QVERIFY(chart.columnLabel(s).isEmpty());
        QVERIFY(chart.barRect(1, s).isNull());
        QVERIFY(chart.legendEntryRect(s).isNull());
    }
    QCOMPARE(chart.legendScrollMaximum(), 0);
}

// With a single sample the title label keeps its text, unlike the three-sample draw, where it is
// replaced by date and host.
void TestUsageChartDrawer::singleSampleKeepsTitle()
{
    LicChart chart;
    QLabel title(QStringLiteral("Title"));
    UsageChartDrawer drawer(&chart, &title);
    QVERIFY(drawer.drawChart({sample("07:45", 9)}));
    QCOMPARE(title.text(), QStringLiteral("Title"));
    QCOMPARE(chart.columnCount(), 1);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("07:45(9)"));
    QCOMPARE(chart.value(1, 1), 9.0);
    QCOMPARE(chart.rowLabel(1), QStringLiteral("Time"));
}

// Zero and negative counts reach the label and value unchanged; zero gives a bar of height 0, and
// -3 gives a bar whose top sits one pixel under the bottom of the bar for 2, hanging below the
// zero line.
void TestUsageChartDrawer::countsOfZeroAndBelowAreDrawnAsGiven()
{
    LicChart chart;
    chart.resize(817, 305);
    QLabel title;
    UsageChartDrawer drawer(&chart, &title);
    QVERIFY(drawer.drawChart({sample("09:00", 0), sample("09:15", -3), sample("09:30", 2)}));
    QCOMPARE(chart.columnLabel(1), QStringLiteral("09:00(0)"));
    QCOMPARE(chart.columnLabel(2), QStringLiteral("09:15(-3)"));
    QCOMPARE(chart.value(1, 1), 0.0);
    QCOMPARE(chart.value(1, 2), -3.0);
    QCOMPARE(chart.barRect(1, 1).height(), 0);
    QCOMPARE(chart.barRect(1, 2).top(), chart.barRect(1, 3).bottom() + 1); // below the zero line
}

// The legend choice belongs to the chart, and redraws with a different number of samples must
// neither reset nor flip it.
void TestUsageChartDrawer::legendSettingSurvivesRedraw()
{
    LicChart chart;
    QLabel title;
    UsageChartDrawer drawer(&chart, &title);
    chart.setShowLegend(false);
    QVERIFY(drawer.drawChart(samples(5)));
    QVERIFY(!chart.isLegendShown());
    chart.setShowLegend(true);
    QVERIFY(drawer.drawChart(samples(7)));
    QVERIFY(chart.isLegendShown());
}

// The no-data label is made after the chart and overlaps it, so it hides the chart until
// makeChartVisible shows the chart and raises it; the centre of the label must then hit the chart.
void TestUsageChartDrawer::makeChartVisibleCoversNoDataLabel()
{
    QWidget frame;
    frame.resize(817, 460);
    auto *chart = new LicChart(&frame);
    chart->setGeometry(0, 144, 817, 305);
    auto *noData = new QLabel(QStringLiteral("Turn Auto License Monitoring or Get Data Now.  No Data."), &frame);
    noData->setGeometry(8, 152, 793, 121); // created later, so it lies on top at first
    auto *title = new QLabel(QStringLiteral("Title"), &frame);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!chart->isVisible());

    UsageChartDrawer drawer(chart, title);
    drawer.makeChartVisible();
    QVERIFY(chart->isVisible());
    QCOMPARE(frame.childAt(noData->geometry().center()), chart);
    QCOMPARE(chart->columnCount(), 1); // no data drawn: the placeholder content stays
    QCOMPARE(chart->rowCount(), 5);
}

// The drawer keeps the chart it was given, so it has to notice the deletion and refuse, rather
// than touch the destroyed widget.
void TestUsageChartDrawer::refusesWhenChartIsGone()
{
    auto *chart = new LicChart;
    QLabel title;
    UsageChartDrawer drawer(chart, &title);
    delete chart;
    QString reason;
    QVERIFY(!drawer.drawChart(samples(3), reason));
    QCOMPARE(reason, QStringLiteral("The usage chart is gone"));
    drawer.makeChartVisible(); // nothing to show; must not crash
}

QTEST_MAIN(TestUsageChartDrawer)
#include "tst_usagechartdrawer.moc"
