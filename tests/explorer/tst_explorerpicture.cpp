// The explorer's pictures read on their own: an exported PNG carries a title (host, range,
// view) above the chart and the summary line under it; the chart has a legend naming the bars,
// the ceiling and the "no licence free" marks; and the ceiling is a dashed dark line inside the
// plot while the marks are solid red blocks in a strip above it, so neither passes for the other.
#include "KnownArchive.h"
#include "RecordingFileChooser.h"

#include "chart/ChartPalette.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

bool isInk(const QColor &c)
{
    return c.lightness() < 160;
}

// Rows of image from top to bottom (exclusive) that hold some dark pixel.
int inkedRows(const QImage &image, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixelColor(x, y))) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Where the chart lies in picture (its top row), or -1: the legend's swatches and the red mark
// stand where the chart has them. (Text is antialiased differently
// when rendered into an image, so whole images are not compared.)
int chartOffset(const QImage &picture, const ExplorerChartLayout &l)
{
    for (int top = 0; top + l.zeroY < picture.height(); ++top) {
        auto at = [&](QPoint p) { return picture.pixelColor(p + QPoint(0, top)); };
        if (at(l.legend[0].swatch.center()) == seriesColor(1) && at(l.legend[2].swatch.center()) == exhaustedColor()
            && at(l.exhaustedMarks.first().center().toPoint()) == exhaustedColor())
            return top;
    }
    return -1;
}

} // namespace

class TestExplorerPicture : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(storeKnownArchive(m_folder.path(), "sqlite", &error), qPrintable(error));
    }
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 30000); }

    void exportedPngHasTitleChartAndSummary()
    {
        UsageExplorer w(m_folder.path(), m_chooser, [] { return today; });
        w.resize(900, 520);
        w.show();
        w.findChild<QComboBox *>("cmGranularity")->setCurrentText("Hourly peak");
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && w.chart()->points().size() == 4, 30000);
        QCOMPARE(w.pictureTitle(), QStringLiteral("alpha · Last 30 days: 02-02-2026 to 03-03-2026 · hourly peaks"));
        const QString summary = w.findChild<QLabel *>("lblSummary")->text();
        QVERIFY(summary.startsWith("Peak 12 on 03-03-2026 14:45"));

        const QString name = m_folder.filePath("alpha view.png");
        m_chooser.chooseSave(name);
        QTest::mouseClick(w.findChild<QWidget *>("butExportPng"), Qt::LeftButton);
        QCOMPARE(w.statusText(), QStringLiteral("Chart saved as %1.").arg(name));
        const QImage png(name);
        QVERIFY(!png.isNull());
        if (qEnvironmentVariableIsSet("SEATWATCH_KEEP_PICTURE"))
            png.save(qEnvironmentVariable("SEATWATCH_KEEP_PICTURE"));
        const QSize chart = w.chart()->size();
        const int top = chartOffset(png, w.chart()->layout());
        QVERIFY2(top > 0, "the chart as on screen, under the title");
        const int lineHeight = w.chart()->fontMetrics().height();
        QVERIFY2(inkedRows(png, 0, top) >= lineHeight, "a title line above the chart");
        QVERIFY2(inkedRows(png, top + chart.height(), png.height()) >= lineHeight / 2, "the summary under it");
        QCOMPARE(png.width(), chart.width());
    }

    void legendNamesWhatIsDrawn_data()
    {
        QTest::addColumn<int>("granularity");
        QTest::addColumn<QString>("inUse");
        QTest::newRow("samples") << int(Granularity::EachSample) << "Licences in use";
        QTest::newRow("hours") << int(Granularity::HourlyPeak) << "Licences in use (peak of the hour)";
        QTest::newRow("days") << int(Granularity::DailyPeak) << "Licences in use (peak of the day)";
    }
    void legendNamesWhatIsDrawn()
    {
        QFETCH(int, granularity);
        QFETCH(QString, inUse);
        ExplorerChart chart;
        chart.resize(700, 320);
        const QDateTime nine = naiveTime(today, QTime(9, 0));
        chart.setSeries({{nine, 20, 20, 0}, {nine.addSecs(3600), 12, 25, 13}}, Granularity(granularity), today, today);
        const ExplorerChartLayout &l = chart.layout();
        QStringList labels;
        for (const ExplorerLegendEntry &e : l.legend)
            labels << e.label;
        QCOMPARE(labels, (QStringList{inUse, "Licences offered (ceiling)", "No licence free"}));
        const QImage image = chart.grab().toImage();
        QCOMPARE(image.pixelColor(l.legend[0].swatch.center()), seriesColor(1));
        QCOMPARE(image.pixelColor(l.legend[2].swatch.center()), exhaustedColor());
        for (const ExplorerLegendEntry &e : l.legend)
            QVERIFY2(inkedRows(image, e.text.top(), e.text.bottom() + 1) > 0, qPrintable(e.label)); // text drawn
        QVERIFY(l.legend.last().text.bottom() < l.exhaustedMarks.first().top()); // above the marks' strip
    }

    // Along the ceiling's line the colour breaks off (dashes); a mark is one unbroken red block
    // outside the plot; the legend's ceiling sample is dashed the same way.
    void ceilingAndMarksCannotBeConfused()
    {
        ExplorerChart chart;
        chart.resize(700, 320);
        QVector<UsagePoint> points;
        for (int h = 0; h < 24; ++h)
            points.append({naiveTime(today, QTime(h, 0)), h >= 9 && h < 12 ? 20 : 6, 20, h >= 9 && h < 12 ? 0 : 14});
        chart.setSeries(points, Granularity::HourlyPeak, today, today);
        const ExplorerChartLayout &l = chart.layout();
        const QImage image = chart.grab().toImage();
        auto dashed = [&](int y, int left, int right) {
            int on = 0, off = 0;
            for (int x = left; x <= right; ++x)
                (image.pixelColor(x, y) == chartcolor::ceiling() ? on : off) += 1;
            return on > 0 && off > 0;
        };
        // Left of the exhausted hours the line runs over the background, not over bars.
        const int y = int(l.ceiling.first().first().y());
        const int left = int(l.xFor(naiveTime(today, QTime(0, 0)))) + 1;
        QVERIFY2(dashed(y, left, int(l.xFor(naiveTime(today, QTime(8, 0))))) || dashed(y - 1, left, left + 60),
                 "the ceiling is dashed");
        const ExplorerLegendEntry &ceilingEntry = l.legend[1];
        QVERIFY(dashed(ceilingEntry.swatch.center().y(), ceilingEntry.swatch.left(), ceilingEntry.swatch.right())
                || dashed(ceilingEntry.swatch.center().y() - 1, ceilingEntry.swatch.left(), ceilingEntry.swatch.right()));
        QCOMPARE(l.exhaustedMarks.size(), 1);
        const QRect mark = l.exhaustedMarks.first().toAlignedRect().adjusted(1, 1, -1, -1);
        QVERIFY(mark.bottom() < l.plot.top());
        for (int x = mark.left(); x <= mark.right(); ++x)
            QCOMPARE(image.pixelColor(x, mark.center().y()), exhaustedColor());
    }
};

QTEST_MAIN(TestExplorerPicture)
#include "tst_explorerpicture.moc"
