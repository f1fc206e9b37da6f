/*
 * Tests the LicChart widget: its default grid (rows R1 to R5 holding 70, 75, 87, 21 and 10 in one
 * column C1), grid resizing and index checks with 1-based rows and columns, text parsing by
 * setData, ValueAxis::fit tick choice, bar geometry and painting, hit testing for double clicks
 * and tooltips, the scrolled legend and wheel zoom. setCurrentRow and setCurrentColumn choose the
 * cell that setData writes, while setColumnLabel addresses a column directly. Geometry is read
 * after resize(817, 305).
 */
#include "chart/ChartPainter.h"
#include "chart/LicChart.h"
#include "chart/ValueAxis.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace seatwatch;

namespace {
// One category "Time" with n series valued 1..20 repeating, as the usage chart draws them.
void fillSeries(LicChart &chart, int n)
{
    // One row and n columns, so each sample is its own series in a single category.
    chart.resizeGrid(1, 1, 1, n);
    chart.setCurrentRow(1);
    chart.setRowLabel(QStringLiteral("Time"));
    for (int c = 1; c <= n; ++c) {
        // The label is hour:minute(value) counted from 8:00. For c = 2 it is "8:02(3)", and for c
        // = 501 it is 8 + 8 = 16, 501 % 60 = 21 and 501 % 20 + 1 = 2, giving "16:21(2)".
        chart.setColumnLabel(c, 1, QStringLiteral("%1:%2(%3)").arg(8 + c / 60).arg(c % 60, 2, 10, QLatin1Char('0')).arg(c % 20 + 1));
        chart.setCurrentColumn(c);
        chart.setData(QString::number(c % 20 + 1));
    }
}
} // namespace

class TestLicChart : public QObject {
    Q_OBJECT
private slots:
    void startsInDesignState();
    void resizeKeepsRemainingColumnsAndDropsTheRest();
    void refusesIndexesOutsideTheGrid();
    void setDataReadsDecimalText_data();
    void setDataReadsDecimalText();
    void valueAxisUsesRoundSteps_data();
    void valueAxisUsesRoundSteps();
    void negativeValuesHangBelowTheZeroLine();
    void barsAreDistinctAndAtLeastOnePixel();
    void narrowBarsArePainted_data();
    void narrowBarsArePainted();
    void doubleClickDeliversSeries_data();
    void doubleClickDeliversSeries();
    void legendEntriesStayReachable_data();
    void legendEntriesStayReachable();
    void tooltipNamesLabelAndValue();
    void resetPlotLayoutKeepsDataAndLegend();
};

void TestLicChart::startsInDesignState()
{
    LicChart chart;
    // The widget starts hidden, with the design name, tooltip, legend and default data.
    QVERIFY(chart.isHidden());
    QCOMPARE(chart.objectName(), QStringLiteral("MSChart1"));
    QCOMPARE(chart.toolTip(), QStringLiteral("Double click a graph bar for more detail"));
    QVERIFY(chart.isLegendShown());
    QCOMPARE(chart.columnCount(), 1);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("C1"));
    QCOMPARE(chart.rowCount(), 5);
    const double expected[] = {70, 75, 87, 21, 10};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(chart.rowLabel(r), QStringLiteral("R%1").arg(r));
        QCOMPARE(chart.value(r, 1), expected[r - 1]);
    }
    // Five categories with one bar each, left to right, the tallest for 87.
    chart.resize(817, 305);
    // Bars run left to right with a gap between neighbours. Row 3 holds 87, so its bar is taller
    // than row 2's 75.
    for (int r = 1; r < 5; ++r)
        QVERIFY(chart.barRect(r, 1).right() < chart.barRect(r + 1, 1).left());
    QVERIFY(chart.barRect(3, 1).height() > chart.barRect(2, 1).height());
    QVERIFY(!chart.legendEntryRect(1).isEmpty());
}

void TestLicChart::resizeKeepsRemainingColumnsAndDropsTheRest()
{
    LicChart chart;
    // One row and three columns, labelled s1 to s3 and valued 10, 20 and 30.
    chart.resizeGrid(1, 1, 1, 3);
    for (int c = 1; c <= 3; ++c) {
        QVERIFY(chart.setColumnLabel(c, 1, QStringLiteral("s%1").arg(c)));
        QVERIFY(chart.setCurrentColumn(c));
        QVERIFY(chart.setData(QString::number(c * 10)));
    }
    QVERIFY(chart.resizeGrid(1, 1, 1, 5));
    QCOMPARE(chart.columnCount(), 5);
    for (int c = 1; c <= 3; ++c) {
        QCOMPARE(chart.columnLabel(c), QStringLiteral("s%1").arg(c));
        QCOMPARE(chart.value(1, c), c * 10.0);
    }
    // A column added by growing starts at 0.
    QCOMPARE(chart.value(1, 5), 0.0);

    QVERIFY(chart.resizeGrid(1, 1, 1, 2));
    QCOMPARE(chart.columnCount(), 2);
    QCOMPARE(chart.columnLabel(2), QStringLiteral("s2"));
    // A column beyond the grid has an empty label, and no bar or legend entry.
    QCOMPARE(chart.columnLabel(3), QString());
    chart.resize(817, 305);
    QVERIFY(chart.barRect(1, 3).isNull());
    QVERIFY(chart.legendEntryRect(3).isNull());

    // Growing again brings back fresh columns, not the dropped ones.
    QVERIFY(chart.resizeGrid(1, 1, 1, 3));
    // Growing back gives column 3 the default label C3 and value 0, not s3 and 30.
    QCOMPARE(chart.columnLabel(3), QStringLiteral("C3"));
    QCOMPARE(chart.value(1, 3), 0.0);
}

void TestLicChart::refusesIndexesOutsideTheGrid()
{
    LicChart chart; // 5 rows x 1 column
    // Zero rows or zero columns are refused.
    QVERIFY(!chart.resizeGrid(1, 1, 0, 3));
    QVERIFY(!chart.resizeGrid(1, 1, 1, 0));
    QVERIFY(!chart.setCurrentColumn(2));
    QVERIFY(!chart.setCurrentColumn(0));
    QVERIFY(!chart.setCurrentRow(6));
    QVERIFY(!chart.setColumnLabel(2, 1, QStringLiteral("x")));
    QVERIFY(!chart.setColumnLabel(1, 2, QStringLiteral("x")));
    // Every refused call above leaves grid, labels, cursor and values as they were.
    QCOMPARE(chart.columnCount(), 1);
    QCOMPARE(chart.rowCount(), 5);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("C1"));
    QCOMPARE(chart.currentColumn(), 1);
    QCOMPARE(chart.value(1, 1), 70.0);
}

void TestLicChart::setDataReadsDecimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("stored");
    QTest::newRow("count") << "87" << true << 87.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("blanks around") << " 12 " << true << 12.0;
    QTest::newRow("fraction") << "2.5" << true << 2.5;
    // Rows marked not accepted expect the 42 stored before to remain.
    QTest::newRow("empty") << "" << false << 42.0;
    QTest::newRow("word") << "UNDEF" << false << 42.0;
    QTest::newRow("trailing junk") << "12abc" << false << 42.0;
    // A group separator is not accepted, so "1,000" is refused rather than read as 1000.
    QTest::newRow("group separator") << "1,000" << false << 42.0;
    QTest::newRow("infinity") << "inf" << false << 42.0;
}

void TestLicChart::setDataReadsDecimalText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, stored);
    LicChart chart;
    // Two rows and two columns, with the cursor at cell (2, 2).
    chart.resizeGrid(1, 1, 2, 2);
    chart.setCurrentRow(2);
    chart.setCurrentColumn(2);
    QVERIFY(chart.setData(QStringLiteral("42")));
    QCOMPARE(chart.setData(text), accepted);
    QCOMPARE(chart.value(2, 2), stored);
    QCOMPARE(chart.value(1, 2), 0.0); // only the current cell
}

void TestLicChart::valueAxisUsesRoundSteps_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // 10 to 87 with at most 6 intervals gives 0 to 100 in steps of 20, five intervals.
    QTest::newRow("design data") << 10.0 << 87.0 << 6 << 0.0 << 100.0 << 20.0;
    QTest::newRow("small counts") << 0.0 << 6.0 << 6 << 0.0 << 6.0 << 1.0;
    QTest::newRow("negative and positive") << -5.0 << 10.0 << 6 << -5.0 << 10.0 << 5.0;
    // An all-negative range is widened up to 0, so zero is always a tick, as the check below
    // needs.
    QTest::newRow("only negative") << -7.0 << -2.0 << 6 << -8.0 << 0.0 << 2.0;
    // An empty range at 0 is widened to 0 to 1 in steps of 0.2.
    QTest::newRow("all zero") << 0.0 << 0.0 << 5 << 0.0 << 1.0 << 0.2;
    // 101 just passes 100. With at most 5 intervals, steps of 50 give 0 to 150, three intervals.
    QTest::newRow("just above a step") << 0.0 << 101.0 << 5 << 0.0 << 150.0 << 50.0;
}

void TestLicChart::valueAxisUsesRoundSteps()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxTicks);
    const ValueAxis a = ValueAxis::fit(lo, hi, maxTicks);
    QTEST(a.min, "min");
    QTEST(a.max, "max");
    QTEST(a.step, "step");
    QVERIFY(a.ticks().contains(0.0));
    // The tick count minus one is the number of intervals, which must not exceed maxTicks.
    QVERIFY(a.ticks().size() - 1 <= maxTicks);
}

void TestLicChart::negativeValuesHangBelowTheZeroLine()
{
    LicChart chart;
    chart.resize(817, 305);
    chart.resizeGrid(1, 1, 1, 2);
    chart.setCurrentColumn(1);
    chart.setData(QStringLiteral("-5"));
    chart.setCurrentColumn(2);
    chart.setData(QStringLiteral("10"));
    const QRect neg = chart.barRect(1, 1);
    const QRect pos = chart.barRect(1, 2);
    QCOMPARE(neg.top(), pos.bottom() + 1); // both stand on the zero line, one each side
    QVERIFY(neg.height() > 0);
    // 10 is twice 5, so the positive bar is twice as tall as the negative one, within a pixel of
    // rounding.
    QVERIFY(qAbs(pos.height() - 2 * neg.height()) <= 1);
    QVERIFY(chart.plotRect().contains(neg));
}

void TestLicChart::barsAreDistinctAndAtLeastOnePixel()
{
    LicChart chart;
    chart.resize(817, 305);
    // 501 bars share the plot's width, so each is at most about a pixel or two wide, yet none may
    // vanish or overlap.
    fillSeries(chart, 501);
    for (int s = 1; s <= 501; ++s) {
        const QRect bar = chart.barRect(1, s);
        QVERIFY2(bar.width() >= 1 && bar.height() >= 1, qPrintable(QString::number(s)));
        QVERIFY(chart.plotRect().contains(bar));
        if (s > 1)
            QVERIFY(bar.left() > chart.barRect(1, s - 1).right());
        // seriesAt maps the bar's centre back to its series.
        QCOMPARE(chart.seriesAt(bar.center()), s);
        if (s > 1)
            QVERIFY(seriesColor(s) != seriesColor(s - 1));
    }
}

void TestLicChart::narrowBarsArePainted_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("normal screen") << qreal(1);
    QTest::newRow("high-dpi screen") << qreal(2);
}

void TestLicChart::narrowBarsArePainted()
{
    QFETCH(qreal, dpr);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, 501);
    // The image is sized in device pixels and told its ratio, so the chart renders at its logical
    // size.
    QImage image(QSize(817, 305) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    chart.render(&image);
    // Pixel (1, 1) lies in the margin and serves as the background colour.
    const QRgb background = image.pixel(1, 1);
    for (int s = 1; s <= 501; ++s) {
        const QPoint c = chart.barRect(1, s).center();
        // Logical bar centres are scaled to device pixels before sampling.
        const QRgb px = image.pixel(int(c.x() * dpr), int(c.y() * dpr));
        QVERIFY2(px != background, qPrintable(QStringLiteral("bar %1 not painted").arg(s)));
        QCOMPARE(QColor(px), seriesColor(s));
    }
}

void TestLicChart::doubleClickDeliversSeries_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("series");
    QTest::newRow("first of one") << 1 << 1;
    QTest::newRow("first of 73") << 73 << 1;
    QTest::newRow("middle of 73") << 73 << 37;
    QTest::newRow("first of 501") << 501 << 1;
    QTest::newRow("last of 501") << 501 << 501;
}

void TestLicChart::doubleClickDeliversSeries()
{
    QFETCH(int, count);
    QFETCH(int, series);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, count);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The spy records each seriesActivated emission and its series number.
    QSignalSpy spy(&chart, &LicChart::seriesActivated);

    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.barRect(1, series).center());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), series);

    // Above a bar, in the legend and in the margin nothing is activated.
    const QRect bar = chart.barRect(1, series);
    // Clicks above the bar only when the plot has room above it, since a full-height bar reaches
    // the plot's top.
    if (bar.top() > chart.plotRect().top() + 2)
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(bar.center().x(), bar.top() - 2));
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.legendEntryRect(1).center());
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(spy.count(), 1);
}

void TestLicChart::legendEntriesStayReachable_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("73 samples") << 73;
    QTest::newRow("501 samples") << 501;
}

void TestLicChart::legendEntriesStayReachable()
{
    QFETCH(int, count);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, count);
    // The legend lies inside the widget and apart from the plot. Even 73 entries need scrolling.
    const QRect legend = chart.legendRect();
    QVERIFY(chart.rect().contains(legend));
    QVERIFY(!legend.intersects(chart.plotRect()));
    QVERIFY(chart.legendScrollMaximum() > 0);

    // Scrolling through every position shows every entry, whole and at least a line of text high.
    QSet<int> seen;
    // Every scroll position from 0 to the maximum is visited. An entry scrolled out of view has an
    // empty rect and is skipped.
    for (int line = 0; line <= chart.legendScrollMaximum(); ++line) {
        chart.setLegendScrollPosition(line);
        QCOMPARE(chart.legendScrollPosition(), line);
        for (int s = 1; s <= count; ++s) {
            const QRect e = chart.legendEntryRect(s);
            if (e.isEmpty())
                continue;
            QVERIFY(legend.contains(e));
            QVERIFY(e.height() >= chart.fontMetrics().height());
            // Each visible entry is wider than its label text.
            QVERIFY(e.width() > chart.fontMetrics().horizontalAdvance(chart.columnLabel(s)));
            seen.insert(s);
        }
    }
    QCOMPARE(seen.size(), count);

    // The mouse wheel over the legend scrolls it, and stops at the ends.
    chart.setLegendScrollPosition(0);
    // A delta of -120 * 1000 is a thousand notches down, far past the end, so the position stops
    // at the maximum.
    QWheelEvent down(QPointF(legend.center()), QPointF(chart.mapToGlobal(legend.center())), QPoint(),
                     QPoint(0, -120 * 1000), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &down);
    QCOMPARE(chart.legendScrollPosition(), chart.legendScrollMaximum());
    QVERIFY(!chart.legendEntryRect(count).isEmpty());
    // At the maximum the last entry shows and the first is scrolled out.
    QVERIFY(chart.legendEntryRect(1).isEmpty());
}

void TestLicChart::tooltipNamesLabelAndValue()
{
    LicChart chart;
    chart.resize(817, 305);
    // With the design data, row 3 of C1 holds 87, giving "C1 (R3): 87".
    QCOMPARE(chart.toolTipAt(chart.barRect(3, 1).center()), QStringLiteral("C1 (R3): 87"));
    fillSeries(chart, 3);
    // After fillSeries, series 2 is labelled "8:02(3)" with value 3, and its legend entry gives
    // the same tooltip.
    QCOMPARE(chart.toolTipAt(chart.barRect(1, 2).center()), QStringLiteral("8:02(3): 3"));
    QCOMPARE(chart.toolTipAt(chart.legendEntryRect(2).center()), QStringLiteral("8:02(3): 3"));
    // An empty spot near the plot's top-left corner falls back to the general hint.
    QCOMPARE(chart.toolTipAt(QPoint(chart.plotRect().left() + 1, chart.plotRect().top() + 1)),
             QStringLiteral("Double click a graph bar for more detail"));
}

void TestLicChart::resetPlotLayoutKeepsDataAndLegend()
{
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, 501);
    // The legend is turned off and on again before measuring, so the reference layout is the one
    // with the legend shown.
    chart.setShowLegend(false);
    chart.setShowLegend(true);
    const QRect before = chart.barRect(1, 250);
    chart.setLegendScrollPosition(40);

    // Zooming keeps the bar under the mouse under it.
    const QPoint at = before.center();
    // A delta of 360 is three notches up, which zooms in around the mouse position.
    QWheelEvent zoomIn(QPointF(at), QPointF(chart.mapToGlobal(at)), QPoint(), QPoint(0, 360), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &zoomIn);
    QVERIFY(chart.zoom() > 1.0);
    QVERIFY(chart.barRect(1, 250).width() > before.width());
    QVERIFY(qAbs(chart.barRect(1, 250).center().x() - at.x()) <= 2); // whole pixels drift by one

    // Resetting restores zoom 1 and legend position 0 and brings the bar back to its old rect, but
    // keeps all 501 columns, their labels and values, and the legend setting.
    chart.resetPlotLayout();
    QCOMPARE(chart.zoom(), 1.0);
    QCOMPARE(chart.legendScrollPosition(), 0);
    QCOMPARE(chart.barRect(1, 250), before);
    QCOMPARE(chart.columnCount(), 501);
    QCOMPARE(chart.columnLabel(501), QStringLiteral("16:21(2)"));
    QCOMPARE(chart.value(1, 501), 2.0);
    QVERIFY(chart.isLegendShown());

    chart.setShowLegend(false);
    // A hidden legend stays hidden through a reset and takes no room.
    chart.resetPlotLayout();
    QVERIFY(!chart.isLegendShown());
    QVERIFY(chart.legendRect().isEmpty());
}

QTEST_MAIN(TestLicChart)
#include "tst_licchart.moc"
