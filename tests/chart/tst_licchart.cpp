/*
 * Checks LicChart's data grid and the ValueAxis fit without showing a window. A default chart
 * holds a five-row, one-column grid of placeholder values. resizeGrid, setCurrentRow,
 * setCurrentColumn, setColumnLabel and setData change that grid, with indices starting at 1, and a
 * refused call returns false and leaves everything as it was. Each case gives the widget a size
 * before it reads bar or legend geometry. ValueAxis::fit is checked on its own for the range and
 * round step it picks.
 */
#include "chart/LicChart.h"
#include "data/ValueAxis.h"

#include <QTest>

using namespace seatwatch;

// The data grid behind the chart, its placeholder content and the value axis.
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
};

void TestLicChart::startsInDesignState()
{
    LicChart chart;
    QVERIFY(chart.isHidden());
    QCOMPARE(chart.objectName(), QStringLiteral("MSChart1"));
    QCOMPARE(chart.toolTip(), QStringLiteral("Double click a graph bar for more detail"));
    QVERIFY(chart.isLegendShown());
    QCOMPARE(chart.columnCount(), 1);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("C1"));
    QCOMPARE(chart.rowCount(), 5);
    // The index is r - 1 because grid rows are numbered from 1.
    const double expected[] = {70, 75, 87, 21, 10};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(chart.rowLabel(r), QStringLiteral("R%1").arg(r));
        QCOMPARE(chart.value(r, 1), expected[r - 1]);
    }
    // Five categories with one bar each, left to right, the tallest for 87.
    chart.resize(817, 305);
    // Each bar ends left of the next one, so the categories are separate and appear in row order.
    for (int r = 1; r < 5; ++r)
        QVERIFY(chart.barRect(r, 1).right() < chart.barRect(r + 1, 1).left());
    // Row 3 holds 87 and row 2 holds 75, so bar heights follow the values.
    QVERIFY(chart.barRect(3, 1).height() > chart.barRect(2, 1).height());
    QVERIFY(!chart.legendEntryRect(1).isEmpty());
}

void TestLicChart::resizeKeepsRemainingColumnsAndDropsTheRest()
{
    LicChart chart;
    // The result of this first resize is not checked. The third argument is the row count and the
    // fourth is the column count, so this gives one row by three columns.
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
    // An added column starts with the value 0.
    QCOMPARE(chart.value(1, 5), 0.0);

    QVERIFY(chart.resizeGrid(1, 1, 1, 2));
    QCOMPARE(chart.columnCount(), 2);
    QCOMPARE(chart.columnLabel(2), QStringLiteral("s2"));
    // A dropped column has no label, and once the widget is laid out it has neither a bar nor a
    // legend entry.
    QCOMPARE(chart.columnLabel(3), QString());
    chart.resize(817, 305);
    QVERIFY(chart.barRect(1, 3).isNull());
    QVERIFY(chart.legendEntryRect(3).isNull());

    // Growing again brings back fresh columns, not the dropped ones.
    QVERIFY(chart.resizeGrid(1, 1, 1, 3));
    QCOMPARE(chart.columnLabel(3), QStringLiteral("C3"));
    QCOMPARE(chart.value(1, 3), 0.0);
}

void TestLicChart::refusesIndexesOutsideTheGrid()
{
    LicChart chart; // 5 rows x 1 column
    // Zero rows or zero columns are refused, as are column 2 and row 6 in the five-by-one grid,
    // index 0, and a second setColumnLabel argument other than 1.
    QVERIFY(!chart.resizeGrid(1, 1, 0, 3));
    QVERIFY(!chart.resizeGrid(1, 1, 1, 0));
    QVERIFY(!chart.setCurrentColumn(2));
    QVERIFY(!chart.setCurrentColumn(0));
    QVERIFY(!chart.setCurrentRow(6));
    QVERIFY(!chart.setColumnLabel(2, 1, QStringLiteral("x")));
    QVERIFY(!chart.setColumnLabel(1, 2, QStringLiteral("x")));
    // After all these refusals the grid size, labels, current column and values are unchanged.
    QCOMPARE(chart.columnCount(), 1);
    QCOMPARE(chart.rowCount(), 5);
    QCOMPARE(chart.columnLabel(1), QStringLiteral("C1"));
    QCOMPARE(chart.currentColumn(), 1);
    QCOMPARE(chart.value(1, 1), 70.0);
}

// Blanks around the text, a sign or a decimal fraction are accepted. Empty text, words, trailing
// characters, a group separator and infinity are refused, and for those rows the stored value
// stays the 42 written before.
void TestLicChart::setDataReadsDecimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("stored");
    QTest::newRow("count") << "87" << true << 87.0;
    QTest::newRow("zero") << "0" << true << 0.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("sign only") << "-" << false << 42.0;
    QTest::newRow("ten digits") << "1234567890" << true << 1234567890.0;
    QTest::newRow("blanks around") << " 12 " << true << 12.0;
    QTest::newRow("fraction") << "2.5" << true << 2.5;
    QTest::newRow("empty") << "" << false << 42.0;
    QTest::newRow("word") << "UNDEF" << false << 42.0;
    QTest::newRow("trailing junk") << "12abc" << false << 42.0;
    QTest::newRow("group separator") << "1,000" << false << 42.0;
    QTest::newRow("infinity") << "inf" << false << 42.0;
}

void TestLicChart::setDataReadsDecimalText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, stored);
    LicChart chart;
    chart.resizeGrid(1, 1, 2, 2);
    chart.setCurrentRow(2);
    chart.setCurrentColumn(2);
    // 42 goes in first so that a refused text can be seen leaving the cell as it was.
    QVERIFY(chart.setData(QStringLiteral("42")));
    QCOMPARE(chart.setData(text), accepted);
    QCOMPARE(chart.value(2, 2), stored);
    QCOMPARE(chart.value(1, 2), 0.0); // only the current cell
}

// Worked rows: for 10 to 87 with at most 6 intervals, a step of 10 would need nine intervals up to
// 90, so a step of 20 gives 0 to 100 in five. For 0 to 101 with at most 5, a step of 20 would need
// six intervals and 25 is not used, so 50 gives 0 to 150. With whole set, 0 to 0 steps by 1
// instead of 0.2.
void TestLicChart::valueAxisUsesRoundSteps_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("whole");
    QTest::newRow("design data") << 10.0 << 87.0 << 6 << 0.0 << 100.0 << 20.0 << true;
    QTest::newRow("small counts") << 0.0 << 6.0 << 6 << 0.0 << 6.0 << 1.0 << true;
    QTest::newRow("negative and positive") << -5.0 << 10.0 << 6 << -5.0 << 10.0 << 5.0 << true;
    // Values that are all negative still reach zero: -8 to 0 ends on the step of 2.
    QTest::newRow("only negative") << -7.0 << -2.0 << 6 << -8.0 << 0.0 << 2.0 << true;
    QTest::newRow("all zero") << 0.0 << 0.0 << 5 << 0.0 << 1.0 << 0.2 << false;
    QTest::newRow("all zero counts") << 0.0 << 0.0 << 5 << 0.0 << 1.0 << 1.0 << true;
    QTest::newRow("three licences") << 0.0 << 3.0 << 6 << 0.0 << 3.0 << 1.0 << true;
    QTest::newRow("three and a half") << 0.0 << 3.5 << 7 << 0.0 << 3.5 << 0.5 << false;
    QTest::newRow("just above a step") << 0.0 << 101.0 << 5 << 0.0 << 150.0 << 50.0 << true;
}

void TestLicChart::valueAxisUsesRoundSteps()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, maxTicks);
    QFETCH(bool, whole);
    const ValueAxis a = ValueAxis::fit(lo, hi, maxTicks, whole);
    QTEST(a.min, "min");
    QTEST(a.max, "max");
    QTEST(a.step, "step");
    QVERIFY(a.ticks().contains(0.0));
    // The tick count less one, that is the intervals between ticks, must not exceed maxTicks.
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
    // The values -5 and 10 sit in one row. Since 10 is twice 5, the positive bar is twice as tall
    // within a pixel of rounding.
    QCOMPARE(neg.top(), pos.bottom() + 1); // both stand on the zero line, one each side
    QVERIFY(neg.height() > 0);
    QVERIFY(qAbs(pos.height() - 2 * neg.height()) <= 1);
    QVERIFY(chart.plotRect().contains(neg));
}

// QTEST_MAIN is used because LicChart is a widget.
QTEST_MAIN(TestLicChart)
#include "tst_licchart.moc"
