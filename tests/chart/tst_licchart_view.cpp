/*
 * Drives LicChart as a user would: filling it with many series, painting it into an image,
 * double-clicking, scrolling the legend, reading tooltips, zooming with the wheel and resetting
 * the layout. Each case that needs a chart builds its own at 817 by 305 pixels and fills one
 * category through fillSeries. That way the geometry from barRect and legendEntryRect and the
 * colours from seriesColor can be compared with what the widget paints, emits or reports. Only the
 * double-click case shows the window; the other cases call the widget directly or send it events
 * through QApplication::sendEvent.
 */
#include "chart/ChartPainter.h"
#include "chart/LicChart.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace seatwatch;

namespace {
// One category "Time" with n series valued 1..20 repeating, as the usage chart draws them.
void fillSeries(LicChart &chart, int n)
{
    // One row and n columns. Column c is labelled hour:minute(value), with hour 8 + c / 60, minute
    // c % 60 in two digits and value c % 20 + 1, which is also its stored value. For c = 501 that
    // is 16:21(2) holding 2, and for c = 2 it is 8:02(3) holding 3.
    chart.resizeGrid(1, 1, 1, n);
    chart.setCurrentRow(1);
    chart.setRowLabel(QStringLiteral("Time"));
    for (int c = 1; c <= n; ++c) {
        chart.setColumnLabel(c, 1, QStringLiteral("%1:%2(%3)").arg(8 + c / 60).arg(c % 60, 2, 10, QLatin1Char('0')).arg(c % 20 + 1));
        chart.setCurrentColumn(c);
        chart.setData(QString::number(c % 20 + 1));
    }
}
} // namespace

// What a user sees and does: bars, painting, double clicks, legend, tooltips, zoom and reset.
class TestLicChartView : public QObject {
    Q_OBJECT
private slots:
    void barsAreDistinctAndAtLeastOnePixel();
    void noBarColourIsTheMarksRed();
    void narrowBarsArePainted_data();
    void narrowBarsArePainted();
    void doubleClickDeliversSeries_data();
    void doubleClickDeliversSeries();
    void legendEntriesStayReachable_data();
    void legendEntriesStayReachable();
    void tooltipNamesLabelAndValue();
    void resetPlotLayoutKeepsDataAndLegend();
};

void TestLicChartView::barsAreDistinctAndAtLeastOnePixel()
{
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, 501);
    // Even with 501 bars in an 817-pixel width, each bar must be at least one pixel each way,
    // inside the plot and right of its neighbour. seriesAt must find it again at its centre, and
    // its colour must differ from its neighbour's.
    for (int s = 1; s <= 501; ++s) {
        const QRect bar = chart.barRect(1, s);
        QVERIFY2(bar.width() >= 1 && bar.height() >= 1, qPrintable(QString::number(s)));
        QVERIFY(chart.plotRect().contains(bar));
        if (s > 1)
            QVERIFY(bar.left() > chart.barRect(1, s - 1).right());
        QCOMPARE(chart.seriesAt(bar.center()), s);
        if (s > 1)
            QVERIFY(seriesColor(s) != seriesColor(s - 1));
    }
}

void TestLicChartView::noBarColourIsTheMarksRed()
{
    // Red says "all in use": a bar in red, pink, orange or brown would read as a full sample.
    const int red = exhaustedColor().hsvHue();
    for (int s = 1; s <= 10; ++s) {
        for (const QColor &c : {seriesColor(s), seriesColor(s).darker(135)}) { // as shown and hovered
            // The hue distance is measured round the colour circle, so hues 350 and 10 are 20
            // apart. A colour with saturation below 40 passes whatever its hue.
            const int apart = qAbs(c.hsvHue() - red);
            QVERIFY2(qMin(apart, 360 - apart) >= 40 || c.hsvSaturation() < 40,
                     qPrintable(QStringLiteral("series %1: %2").arg(s).arg(c.name())));
        }
    }
}

void TestLicChartView::narrowBarsArePainted_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("normal screen") << qreal(1);
    QTest::newRow("high-dpi screen") << qreal(2);
}

void TestLicChartView::narrowBarsArePainted()
{
    QFETCH(qreal, dpr);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, 501);
    // The image has dpr device pixels per widget pixel, so a bar centre given in widget
    // coordinates is scaled by dpr before its pixel is read.
    QImage image(QSize(817, 305) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    chart.render(&image);
    // The pixel at (1, 1) is taken as the background colour that no bar centre may show.
    const QRgb background = image.pixel(1, 1);
    for (int s = 1; s <= 501; ++s) {
        const QPoint c = chart.barRect(1, s).center();
        const QRgb px = image.pixel(int(c.x() * dpr), int(c.y() * dpr));
        QVERIFY2(px != background, qPrintable(QStringLiteral("bar %1 not painted").arg(s)));
        // The exact series colour is compared, so even a one-pixel bar must be filled with that
        // colour and not blended with the background.
        QCOMPARE(QColor(px), seriesColor(s));
    }
}

void TestLicChartView::doubleClickDeliversSeries_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("series");
    QTest::newRow("first of one") << 1 << 1;
    QTest::newRow("first of 73") << 73 << 1;
    QTest::newRow("middle of 73") << 73 << 37;
    QTest::newRow("first of 501") << 501 << 1;
    QTest::newRow("last of 501") << 501 << 501;
}

void TestLicChartView::doubleClickDeliversSeries()
{
    QFETCH(int, count);
    QFETCH(int, series);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, count);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy spy(&chart, &LicChart::seriesActivated);

    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.barRect(1, series).center());
    QCOMPARE(spy.count(), 1);
    // The signal's first argument is the series number, counted from 1.
    QCOMPARE(spy.at(0).at(0).toInt(), series);

    // Above a bar, in the legend and in the margin nothing is activated.
    const QRect bar = chart.barRect(1, series);
    // The point two pixels above the bar is tried only while it still lies inside the plot, since
    // a bar near the plot's top leaves no room.
    if (bar.top() > chart.plotRect().top() + 2)
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(bar.center().x(), bar.top() - 2));
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, chart.legendEntryRect(1).center());
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The count stays at the bar's one click: the three misses emitted nothing.
    QCOMPARE(spy.count(), 1);
}

void TestLicChartView::legendEntriesStayReachable_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("73 samples") << 73;
    QTest::newRow("501 samples") << 501;
}

void TestLicChartView::legendEntriesStayReachable()
{
    QFETCH(int, count);
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, count);
    const QRect legend = chart.legendRect();
    QVERIFY(chart.rect().contains(legend));
    QVERIFY(!legend.intersects(chart.plotRect()));
    // With 73 or more entries the legend no longer fits, so it must scroll.
    QVERIFY(chart.legendScrollMaximum() > 0);

    // Scrolling through every position shows every entry, whole and at least a line of text high.
    QSet<int> seen;
    for (int line = 0; line <= chart.legendScrollMaximum(); ++line) {
        chart.setLegendScrollPosition(line);
        QCOMPARE(chart.legendScrollPosition(), line);
        for (int s = 1; s <= count; ++s) {
            const QRect e = chart.legendEntryRect(s);
            // An entry scrolled out of view gives an empty rectangle and is skipped here.
            if (e.isEmpty())
                continue;
            QVERIFY(legend.contains(e));
            QVERIFY(e.height() >= chart.fontMetrics().height());
            QVERIFY(e.width() > chart.fontMetrics().horizontalAdvance(chart.columnLabel(s)));
            seen.insert(s);
        }
    }
    QCOMPARE(seen.size(), count);

    // The mouse wheel over the legend scrolls it, and stops at the ends.
    chart.setLegendScrollPosition(0);
    // An angle delta of -120 × 1000 is a thousand wheel notches down, more than the legend has
    // lines, so the position must stop at the maximum.
    QWheelEvent down(QPointF(legend.center()), QPointF(chart.mapToGlobal(legend.center())), QPoint(),
                     QPoint(0, -120 * 1000), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &down);
    QCOMPARE(chart.legendScrollPosition(), chart.legendScrollMaximum());
    QVERIFY(!chart.legendEntryRect(count).isEmpty());
    // At the bottom the last entry is in view and the first has scrolled out.
    QVERIFY(chart.legendEntryRect(1).isEmpty());
}

void TestLicChartView::tooltipNamesLabelAndValue()
{
    LicChart chart;
    chart.resize(817, 305);
    const QString hint = QStringLiteral("Double click a graph bar for more detail\n");
    // In the default grid, row 3 of column C1 holds 87. The text is the hint line followed by the
    // label, the row and the value.
    QCOMPARE(chart.toolTipAt(chart.barRect(3, 1).center()), hint + "C1 (R3): 87");
    fillSeries(chart, 3);
    // After fillSeries the text after the hint is the column label and value only, and it is the
    // same over the bar and over its legend entry.
    QCOMPARE(chart.toolTipAt(chart.barRect(1, 2).center()), hint + "8:02(3): 3");
    QCOMPARE(chart.toolTipAt(chart.legendEntryRect(2).center()), hint + "8:02(3): 3");
    // Over a plot point where no bar stands, the tooltip is the hint alone, without the line
    // break.
    QCOMPARE(chart.toolTipAt(QPoint(chart.plotRect().left() + 1, chart.plotRect().top() + 1)),
             QStringLiteral("Double click a graph bar for more detail"));
}

void TestLicChartView::resetPlotLayoutKeepsDataAndLegend()
{
    LicChart chart;
    chart.resize(817, 305);
    fillSeries(chart, 501);
    chart.setShowLegend(false);
    chart.setShowLegend(true);
    const QRect before = chart.barRect(1, 250);
    chart.setLegendScrollPosition(40);

    // Zooming keeps the bar under the mouse under it.
    const QPoint at = before.center();
    QWheelEvent zoomIn(QPointF(at), QPointF(chart.mapToGlobal(at)), QPoint(), QPoint(0, 360), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle delta of 360 is three notches up, centred on the middle of bar 250.
    QApplication::sendEvent(&chart, &zoomIn);
    QVERIFY(chart.zoom() > 1.0);
    QVERIFY(chart.barRect(1, 250).width() > before.width());
    QVERIFY(qAbs(chart.barRect(1, 250).center().x() - at.x()) <= 2); // whole pixels drift by one

    chart.resetPlotLayout();
    QCOMPARE(chart.zoom(), 1.0);
    QCOMPARE(chart.legendScrollPosition(), 0);
    // resetPlotLayout restores the unzoomed bar geometry and scrolls the legend back to the top,
    // while the data and labels stay as filled.
    QCOMPARE(chart.barRect(1, 250), before);
    QCOMPARE(chart.columnCount(), 501);
    QCOMPARE(chart.columnLabel(501), QStringLiteral("16:21(2)"));
    QCOMPARE(chart.value(1, 501), 2.0);
    QVERIFY(chart.isLegendShown());

    chart.setShowLegend(false);
    // A reset keeps the legend shown or hidden as it was, and a hidden legend has an empty
    // rectangle.
    chart.resetPlotLayout();
    QVERIFY(!chart.isLegendShown());
    QVERIFY(chart.legendRect().isEmpty());
}

// QTEST_MAIN is used because these cases show, render and send events to a widget.
QTEST_MAIN(TestLicChartView)
#include "tst_licchart_view.moc"
