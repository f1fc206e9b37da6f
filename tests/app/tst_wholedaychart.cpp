// The main chart shows the whole file, in time: through the real window, a day sampled every
// minute is charted to its last sample (columns shared by their peak once the samples outnumber
// the plot's pixels), a file past the line bound is refused with the error box, the time axis
// has hour (or day) ticks and breaks, and "--render" draws the very picture the window exports.
#include "MainWindowRig.h"
#include "data/LicFileReader.h"
#include "data/SampleTimeline.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QWheelEvent>

using namespace seatwatch;

namespace {

const QString kToday = QStringLiteral("data/curData12_5.txt");
constexpr int kPeakSeries = 778; // 12:57, the one sample of the day with all 25 in use

QString hhmm(int minute)
{
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QByteArray line(const QString &date, const QString &time, int used)
{
    return QStringLiteral("%1;%2;licsrv01;25;%3;%4;anna bert\r\n").arg(date, time).arg(used).arg(25 - used).toLatin1();
}

// One sample a minute from 00:00 to 23:59; at most 20 in use, but 25 at the peak and 3 last.
QByteArray minuteDay()
{
    QByteArray bytes;
    for (int m = 0; m < 1440; ++m)
        bytes += line(QStringLiteral("12-05-2026"), hhmm(m), m + 1 == kPeakSeries ? 25 : m == 1439 ? 3 : m % 21);
    return bytes;
}

void writeMinuteDay(TempProgramFolder &folder)
{
    QVERIFY(folder.writeFile(kToday, minuteDay()));
}

const PlotBar *barCovering(const QVector<PlotBar> &bars, int series)
{
    for (const PlotBar &bar : bars) {
        if (bar.first <= series && series <= bar.last)
            return &bar;
    }
    return nullptr;
}

void wheel(QWidget *w, QPoint at, int notches)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

QString detail(const MainWindowRig &rig) { return rig.ui().txtDetail->toPlainText(); }

} // namespace

class TestWholeDayChart : public QObject {
    Q_OBJECT
private slots:
    void minuteDayIsChartedWhole();
    void lastSampleIsReachableByDoubleClick();
    void fileOverTheBoundIsRefusedWithTheBox();
    void hourTicksAndAGapBreak();
    void crowdedHourLabelsThinOut();
    void zoomingInKeepsTheHoursInViewLabelled();
    void monthFileTitleSpansItsDates();
    void renderDrawsWhatTheWindowExports();
};

void TestWholeDayChart::minuteDayIsChartedWhole()
{
    MainWindowRig rig(true, writeMinuteDay);
    LicChart *chart = rig.ui().MSChart1;
    QVERIFY(chart->isVisible());
    QCOMPARE(rig.window->samples().size(), 1440);
    QCOMPARE(chart->columnCount(), 1440);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-05-2026 (licsrv01)"));

    // More samples than pixel columns: every one in exactly one column, in order.
    const QVector<PlotBar> bars = chart->plotBars();
    QVERIFY(bars.size() <= chart->plotRect().width());
    QVERIFY(bars.size() > 300);
    int next = 1;
    for (const PlotBar &bar : bars) {
        QCOMPARE(bar.first, next);
        next = bar.last + 1;
    }
    QCOMPARE(next, 1441);

    // The peak's column shows it at its height, with the red marks of a full sample.
    const PlotBar *peak = barCovering(bars, kPeakSeries);
    QVERIFY(peak && peak->isShared());
    QCOMPARE(peak->series, kPeakSeries);
    QCOMPARE(peak->rect.top(), chart->yForValue(25));
    QCOMPARE(chart->ceilingRuns().size(), 1);
    QCOMPARE(chart->exhaustedMarks().size(), 2); // one full sample: its cap and its tick
    QVERIFY(chart->exhaustedMarks().constFirst().contains(QPoint(peak->rect.left(), peak->rect.top())));
    // And it is drawn there: the bar's colour at its top pixel, under the red cap's overhang.
    const QImage shot = chart->grab().toImage();
    QCOMPARE(QColor(shot.pixel(peak->rect.left(), peak->rect.top() + 3)), seriesColor(kPeakSeries));

    // Its tool tip names the span, the peak and how many samples the column covers.
    const QString tip = chart->toolTipAt(peak->rect.center());
    QCOMPARE(tip.section(QLatin1Char('\n'), 1),
             QStringLiteral("%1 - %2: peak 25 of %3 samples")
                 .arg(hhmm(peak->first - 1), hhmm(peak->last - 1))
                 .arg(peak->last - peak->first + 1));

    // A double click on the shared column gives the detail of its peak sample.
    rig.doubleClickBar(kPeakSeries);
    QVERIFY2(detail(rig).startsWith(QStringLiteral("Series=778   Date=12-05-2026   Time=12:57")), qPrintable(detail(rig)));
    QVERIFY(detail(rig).contains(QStringLiteral("Used=25")));
}

void TestWholeDayChart::lastSampleIsReachableByDoubleClick()
{
    MainWindowRig rig(true, writeMinuteDay);
    LicChart *chart = rig.ui().MSChart1;
    QVERIFY(barCovering(chart->plotBars(), 1440)->isShared());
    // Zooming in at the right end, as a user would, until the last sample has a bar of its own.
    const QPoint end(chart->plotRect().right() - 1, chart->plotRect().center().y());
    for (int i = 0; i < 12 && barCovering(chart->plotBars(), 1440)->isShared(); ++i)
        wheel(chart, end, 1);
    const PlotBar *last = barCovering(chart->plotBars(), 1440);
    QVERIFY(!last->isShared());
    QVERIFY(chart->plotRect().contains(last->rect.center()));
    rig.doubleClickBar(1440);
    QVERIFY2(detail(rig).startsWith(QStringLiteral("Series=1440   Date=12-05-2026   Time=23:59")), qPrintable(detail(rig)));
    QVERIFY(detail(rig).contains(QStringLiteral("Used=3")));
    // "Reset Graph" shares the columns again.
    QTest::mouseClick(rig.ui().swResetBut, Qt::LeftButton);
    QVERIFY(barCovering(chart->plotBars(), 1440)->isShared());
}

void TestWholeDayChart::fileOverTheBoundIsRefusedWithTheBox()
{
    MainWindowRig rig(true, writeMinuteDay);
    LicChart *chart = rig.ui().MSChart1;
    const QString big = rig.folder.file(QStringLiteral("data/Month/big.txt"));
    QByteArray bytes;
    const QByteArray one = line(QStringLiteral("12-05-2026"), QStringLiteral("09:00"), 1);
    bytes.reserve(one.size() * (MaxSampleLines + 1));
    for (int i = 0; i < MaxSampleLines; ++i)
        bytes += one;
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/Month/big.txt"), bytes));
    // The bound itself still loads.
    QCOMPARE(rig.window->loadChart(big), CollectionCycle::Result::Charted);
    QCOMPARE(chart->columnCount(), MaxSampleLines);
    QVERIFY(rig.sink.boxes.isEmpty());

    QCOMPARE(rig.window->loadChart(rig.folder.file(kToday)), CollectionCycle::Result::Charted);
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/Month/big.txt"), bytes + one));
    QCOMPARE(rig.window->loadChart(big), CollectionCycle::Result::LoadFailed);
    QCOMPARE(rig.sink.boxes.size(), 1);
    const QString text = rig.sink.boxes.constFirst().text;
    QVERIFY2(text.contains(QStringLiteral("more than 100000 lines")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Could not load License data from file: ") + big));
    // Nothing of it is charted: the day stays as it was.
    QCOMPARE(chart->columnCount(), 1440);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-05-2026 (licsrv01)"));
}

void TestWholeDayChart::hourTicksAndAGapBreak()
{
    // Every ten minutes 08:00-12:50, then nothing until 15:00, then on to 17:50.
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QByteArray bytes;
        for (int m = 8 * 60; m < 18 * 60; m += 10) {
            if (m < 13 * 60 || m >= 15 * 60)
                bytes += line(QStringLiteral("12-05-2026"), hhmm(m), m / 60);
        }
        QVERIFY(folder.writeFile(kToday, bytes));
    });
    LicChart *chart = rig.ui().MSChart1;
    QCOMPARE(chart->columnCount(), 48);
    QStringList ticks;
    for (const TimeTickMark &t : chart->timeTicks()) {
        ticks << QStringLiteral("%1@%2").arg(t.text).arg(t.sample);
        QCOMPARE(t.x, chart->barRect(1, t.sample + 1).center().x()); // under its sample's bar
        QVERIFY(t.label.top() > chart->plotRect().bottom()); // under the plot
    }
    QCOMPARE(ticks, (QStringList{"08:00@0", "09:00@6", "10:00@12", "11:00@18", "12:00@24", "15:00@30",
                                 "16:00@36", "17:00@42"}));
    // One break, between 12:50 (series 30) and 15:00 (series 31).
    const QVector<int> breaks = chart->timeBreaks();
    QCOMPARE(breaks.size(), 1);
    QVERIFY(breaks[0] > chart->barRect(1, 30).right() && breaks[0] < chart->barRect(1, 31).left());
    // The word "Time" gave way to the axis: no label sits centred under the plot.
    const QImage shot = chart->grab().toImage();
    const QRect label = chart->timeTicks().constFirst().label;
    bool inked = false;
    for (int x = label.left(); x <= label.right() && !inked; ++x)
        for (int y = label.top(); y <= label.bottom() && !inked; ++y)
            inked = QColor(shot.pixel(x, y)).lightness() < 160;
    QVERIFY(inked); // the first label is painted
}

void TestWholeDayChart::crowdedHourLabelsThinOut()
{
    MainWindowRig rig(true, writeMinuteDay);
    const QVector<TimeTickMark> ticks = rig.ui().MSChart1->timeTicks();
    QVERIFY(ticks.size() >= 4 && ticks.size() < 24); // some hours dropped to keep them apart
    const int stride = ticks[1].text.left(2).toInt() - ticks[0].text.left(2).toInt();
    for (int i = 0; i < ticks.size(); ++i) {
        const int hour = ticks[i].text.left(2).toInt();
        QCOMPARE(ticks[i].text, hhmm(hour * 60));
        QCOMPARE(ticks[i].sample, hour * 60); // the first sample of the hour
        QCOMPARE(hour % stride, 0);           // evenly: every stride-th hour
        if (i > 0)
            QVERIFY(ticks[i].label.left() > ticks[i - 1].label.right());
    }
}

// Zoomed in notch by notch with the wheel, the hours in view keep their labels: only ticks
// inside the plot are labelled (pushed to its edges, the others collided and thinned the
// labels to one). Every label sits inside the plot, under its own sample's bar.
void TestWholeDayChart::zoomingInKeepsTheHoursInViewLabelled()
{
    MainWindowRig rig(true, writeMinuteDay);
    LicChart *chart = rig.ui().MSChart1;
    const QRect plot = chart->plotRect();
    const QPoint at = chart->barRect(1, 12 * 60 + 1).center(); // noon
    for (int notch = 1; notch <= 8; ++notch) {
        QWheelEvent zoomIn(QPointF(at), QPointF(chart->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &zoomIn);
        int hoursInView = 0;
        for (int hour = 0; hour < 24; ++hour) {
            const int x = chart->barRect(1, hour * 60 + 1).center().x();
            hoursInView += x >= plot.left() && x <= plot.right() ? 1 : 0;
        }
        const QVector<TimeTickMark> ticks = chart->timeTicks();
        for (const TimeTickMark &t : ticks) {
            QVERIFY2(t.x >= plot.left() && t.x <= plot.right(), qPrintable(t.text));
            QCOMPARE(t.x, chart->barRect(1, t.sample + 1).center().x());
        }
        // At least half the hours in view keep a label (a stride of two at the most).
        QVERIFY2(ticks.size() >= hoursInView / 2 && (hoursInView < 2 || ticks.size() >= 2),
                 qPrintable(QStringLiteral("notch %1: %2 labels for %3 hours in view").arg(notch).arg(ticks.size()).arg(hoursInView)));
    }
}

void TestWholeDayChart::monthFileTitleSpansItsDates()
{
    MainWindowRig rig(true);
    QByteArray bytes;
    for (int day = 1; day <= 31; ++day) {
        const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        bytes += line(QStringLiteral("12-%1-2026").arg(dd), QStringLiteral("12-%1 10:30").arg(dd), day % 20);
    }
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/Month/month12_2026.txt"), bytes));
    QCOMPARE(rig.window->loadChart(rig.folder.file(QStringLiteral("data/Month/month12_2026.txt"))),
             CollectionCycle::Result::Charted);
    QCOMPARE(rig.ui().swTitleLbl->text(), QStringLiteral("12-01-2026 - 12-31-2026 (licsrv01)"));
    const QVector<TimeTickMark> ticks = rig.ui().MSChart1->timeTicks();
    QVERIFY(!ticks.isEmpty());
    QCOMPARE(ticks.constFirst().text, QStringLiteral("12-01"));
    for (const TimeTickMark &t : ticks)
        QCOMPARE(t.text, QStringLiteral("12-%1").arg(t.sample + 1, 2, 10, QLatin1Char('0'))); // days, not hours
    QVERIFY(rig.ui().MSChart1->timeBreaks().isEmpty());
}

void TestWholeDayChart::renderDrawsWhatTheWindowExports()
{
    MainWindowRig rig(true, writeMinuteDay);
    const QString exported = rig.folder.file(QStringLiteral("window.png"));
    rig.chooser.chooseSave(exported);
    rig.ui().ExportChart->trigger();
    QVERIFY(rig.sink.boxes.isEmpty());
    const QImage window = QImage(exported).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!window.isNull());

    const QString rendered = rig.folder.file(QStringLiteral("render.png"));
    QProcess render;
    render.start(QStringLiteral(SEATWATCH_BIN),
                 {QStringLiteral("--render"), rig.folder.file(kToday), QStringLiteral("--output"), rendered,
                  QStringLiteral("--size"), QStringLiteral("%1x%2").arg(window.width()).arg(window.height())});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    const QImage picture = QImage(rendered).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), window.size());
    if (picture != window) {
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differing += picture.pixel(x, y) != window.pixel(x, y);
        QFAIL(qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }
}

QTEST_MAIN(TestWholeDayChart)
#include "tst_wholedaychart.moc"
