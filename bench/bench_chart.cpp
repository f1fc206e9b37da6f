// Drawing a sample table into the usage chart and painting it, against the floor of painting
// the same bars with a bare QPainter into an image of the same size, and against the same
// drawing without the licence ceiling line and marks.
#include "chart/ChartPainter.h"
#include "chart/LicChart.h"
#include "chart/UsageChartDrawer.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "BenchSupport.h"

using namespace seatwatch;

namespace {
const QSize kChartSize(817, 305);

LicTable samples(int n)
{
    LicTable t;
    for (int i = 0; i < n; ++i) {
        LicData d = LicData::reset();
        // A minute apart from 08:00, on into the next days for a long table.
        const int m = 8 * 60 + i;
        d.TDate = QDate(2024, 12, 5).addDays(m / 1440).toString(QStringLiteral("MM/dd/yyyy"));
        d.LicHost = QStringLiteral("lichost1");
        d.TTime = QStringLiteral("%1:%2").arg(m % 1440 / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
        d.CurrentUsers = qint16(5 + (i * 7) % 23);
        d.MaxLicense = 25; // some samples reach it: the chart marks those
        d.AvailableLicense = qint16(qMax(0, 25 - d.CurrentUsers));
        t.append(d);
    }
    return t;
}

void drawAndRenderLoop(benchmark::State &state, bool ceiling)
{
    const LicTable table = samples(int(state.range(0)));
    LicChart chart;
    chart.resize(kChartSize);
    QLabel title;
    UsageChartDrawer drawer(&chart, &title);
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        drawer.drawChart(table);
        if (!ceiling)
            chart.setCeiling({});
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void drawAndRender(benchmark::State &state) { drawAndRenderLoop(state, true); }
// The same without the licence ceiling line and marks: what they add is the difference.
void drawAndRenderWithoutCeiling(benchmark::State &state) { drawAndRenderLoop(state, false); }

void bareBars(benchmark::State &state)
{
    const int n = int(state.range(0));
    LicChart chart;
    chart.resize(kChartSize);
    QLabel title;
    UsageChartDrawer(&chart, &title).drawChart(samples(n));
    QVector<QRect> bars;
    QVector<QColor> colours;
    for (int s = 1; s <= n; ++s) {
        bars.append(chart.barRect(1, s));
        colours.append(seriesColor(s));
    }
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        for (int i = 0; i < n; ++i)
            p.fillRect(bars[i], colours[i]);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
} // namespace

BENCHMARK(drawAndRender)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawAndRenderWithoutCeiling)->Arg(501)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareBars)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
