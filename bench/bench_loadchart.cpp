// The main window's part of one sample, from the collector's end to the chart on screen: the
// day file's existence test, its reading and the chart's drawing (loadChart with a file name),
// then the chart painted. Beside it the floor: the same number of filled rectangles painted by
// a bare widget of the chart's size in the same way.
//
// "Painted" means LicChart::repaint() followed by processEvents(): repaint() makes the window's
// repaint manager paint every dirty widget (chart and title label) into the backing store and
// flush it before it returns; processEvents() then runs whatever the drawing posted. Each
// iteration checks that the chart received exactly one paint event, so nothing is skipped.
#include "app/frmMain.h"
#include "chart/LicChart.h"
#include "data/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace seatwatch;

namespace {

const QSize kChartSize(817, 305);

struct SilentSink : MessageSink {
    void show(const QString &, const QString &, BoxIcon) override { ++shown; }
    int shown = 0;
};

struct UnusedChooser : FileChooser {
    OpenFileAnswer chooseOpenFile(const OpenFileRequest &) override { refuse(); }
    QString chooseSaveFile(const SaveFileRequest &) override { refuse(); }
    [[noreturn]] static void refuse()
    {
        std::fprintf(stderr, "bench_loadchart: the file chooser must not be asked\n");
        std::abort();
    }
};

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// A program folder holding today's day file with the given number of samples.
struct FilledFolder {
    explicit FilledFolder(int lines)
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        dayFile = seatwatch::ProgramFolder(QDir::toNativeSeparators(dir.path())).dayFile(QDate::currentDate());
        writeDayFile(dayFile, lines, QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
    }
    QTemporaryDir dir;
    QString dayFile;
};

// A real main window, loaded, shown and activated as Main does it.
struct ShownMainWindow {
    explicit ShownMainWindow(const QString &programFolder)
    {
        context.programFolder = QDir::toNativeSeparators(programFolder);
        context.sink = &sink;
        context.chooser = &chooser;
        window = std::make_unique<frmMain>(context);
        window->Form_Load();
        window->show(); // the first show activates it
        QCoreApplication::processEvents();
    }
    LicChart *chart() const { return window->controls().MSChart1; }

    SilentSink sink;
    UnusedChooser chooser;
    MainContext context;
    std::unique_ptr<frmMain> window;
};

void paintNow(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

void BM_LoadChartPainted(benchmark::State &state)
{
    const FilledFolder folder(int(state.range(0)));
    ShownMainWindow main(folder.dir.path());
    // The first drawing also shows the chart, which costs extra paints once; keep it out.
    main.window->loadChart(folder.dayFile);
    paintNow(main.chart());
    PaintCounter counter;
    main.chart()->installEventFilter(&counter);
    for (auto _ : state) {
        const int before = counter.paints;
        const CollectionCycle::Result r = main.window->loadChart(folder.dayFile);
        paintNow(main.chart());
        if (r != CollectionCycle::Result::Charted || counter.paints != before + 1) {
            state.SkipWithError("the chart was not loaded and painted exactly once");
            break;
        }
    }
    state.counters["boxes"] = main.sink.shown;
    state.counters["bars"] = main.chart()->columnCount();
}

// Breakdown: the same loadChart without painting, and painting without loading.
void BM_LoadChartOnly(benchmark::State &state)
{
    const FilledFolder folder(int(state.range(0)));
    ShownMainWindow main(folder.dir.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(main.window->loadChart(folder.dayFile));
    QCoreApplication::processEvents();
}

void BM_ChartRepaintOnly(benchmark::State &state)
{
    const FilledFolder folder(int(state.range(0)));
    ShownMainWindow main(folder.dir.path());
    main.window->loadChart(folder.dayFile);
    paintNow(main.chart());
    for (auto _ : state)
        paintNow(main.chart());
}

// The floor: n filled bars across a plot the size of the chart's, heights varying as samples do.
QVector<QRect> bareBars(int n)
{
    const QRect plot(48, 10, kChartSize.width() - 58, kChartSize.height() - 40);
    QVector<QRect> bars;
    for (int i = 0; i < n; ++i) {
        const int left = plot.left() + plot.width() * i / n;
        const int right = plot.left() + plot.width() * (i + 1) / n;
        const int height = plot.height() * (i % 26) / 25;
        bars.append(QRect(left, plot.bottom() - height, qMax(1, right - left), height));
    }
    return bars;
}

void paintBareBars(QPainter &p, const QVector<QRect> &bars)
{
    static const QRgb palette[] = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F,
                                   0xEDC948, 0xB07AA1, 0xFF9DA7, 0x9C755F, 0x5F6B7A};
    p.fillRect(QRect(QPoint(0, 0), kChartSize), Qt::white);
    for (int i = 0; i < bars.size(); ++i)
        p.fillRect(bars[i], QColor::fromRgb(palette[i % 10]));
}

class BareBarsWidget : public QWidget {
public:
    explicit BareBarsWidget(int n) : m_bars(bareBars(n))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kChartSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintBareBars(p, m_bars);
    }

private:
    QVector<QRect> m_bars;
};

void BM_BareBarsWidgetPainted(benchmark::State &state)
{
    BareBarsWidget widget(int(state.range(0)));
    widget.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    widget.installEventFilter(&counter);
    for (auto _ : state) {
        const int before = counter.paints;
        paintNow(&widget);
        if (counter.paints != before + 1) {
            state.SkipWithError("the bare widget was not painted exactly once");
            break;
        }
    }
}

void BM_BareBarsImage(benchmark::State &state)
{
    const QVector<QRect> bars = bareBars(int(state.range(0)));
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        paintBareBars(p, bars);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

// 1,440: a day sampled every minute; 20,000: a long file, far more samples than pixel columns.
BENCHMARK(BM_LoadChartPainted)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareBarsWidgetPainted)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadChartOnly)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChartRepaintOnly)->Arg(73)->Arg(501)->Arg(1440)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareBarsImage)->Arg(501)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
