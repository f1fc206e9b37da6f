// The explorer's trend view through the real window on a small SQLite archive: the forecast
// sentence, the daily peaks, the sliding P95 and the fitted line worked out by hand, the
// working-hours box dropping weekends from the fit, the refusal to extrapolate from fewer than
// 14 days, the ceiling drawn dashed, the hover tool tips, and the CSV export of the view.
//
// The samples of "lic" (40 licences): each weekday from Monday 2 to Friday 27 February 2026 at
// 10:00, 2 + d in use where d is the days since 2 February (2, 3, ..., 6, then 9, ..., 27), and
// 1 in use at 10:10; each Saturday and Sunday between, 39 in use at 10:00. With working hours
// only, the 20 weekdays lie on the line 2 + d exactly: slope 1 a day, and 2 + d reaches 40 at
// d = 38, Thursday 12 March 2026. Today is Sunday 1 March.
#include "ExplorerViewRig.h"
#include "RecordingFileChooser.h"

#include "chart/ChartPalette.h"
#include "explorer/TrendView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

using namespace seatwatch;
using namespace explorerrig;

namespace {

const QDate today(2026, 3, 1);
const QDate firstDay(2026, 2, 2);

ArchiveSample lic(const QDate &day, const char *time, int inUse)
{
    ArchiveSample s;
    s.host = QStringLiteral("lic");
    s.takenAt = naiveTime(day, QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm")));
    s.maxLicences = 40;
    s.inUse = inUse;
    s.available = 40 - inUse;
    return s;
}

// A program folder with the samples above in an archive of the row's back end and a getLicData.conf naming it.
std::unique_ptr<QTemporaryDir> trendFolder(const QByteArray &moreSettings = QByteArray())
{
    QVector<ArchiveSample> samples;
    for (int d = 0; d < 26; ++d) {
        const QDate day = firstDay.addDays(d);
        if (day.dayOfWeek() >= 6) {
            samples << lic(day, "10:00", 39);
        } else {
            samples << lic(day, "10:00", 2 + d) << lic(day, "10:10", 1);
        }
    }
    return explorerFolder(QStringLiteral("trend"), samples,
                          "host=lic\narchive=sqlite\nwork_hours=07:00-19:00\n" + moreSettings);
}

QString forecastOf(QWidget &w) { return child<QLabel>(w, "lblForecast")->text(); }

// Whether a pixel of exactly that colour lies within 4 pixels above or below a point.
bool paintedNear(const QImage &image, QPointF at, const QColor &color)
{
    for (int dy = -4; dy <= 4; ++dy)
        if (image.pixelColor(qRound(at.x()), qRound(at.y()) + dy) == color)
            return true;
    return false;
}

} // namespace

class TestExplorerTrend : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    BackendRows m_rows; // every test on SQLite and on PostgreSQL

    // The window on the folder over the last 30 days, settled on the trend view.
    static void openOnTrend(UsageExplorer &w, bool workingHours)
    {
        showAnswered(w);
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(workingHours);
        child<QComboBox>(w, "cmView")->setCurrentText(QStringLiteral("Trend"));
        settle(w);
    }

private slots:
    void initTestCase_data() { BackendRows::addRows(); }
    void initTestCase() { QVERIFY2(m_rows.start(), qPrintable(m_rows.serverError())); }
    void init() { USE_BACKEND_ROW(m_rows); }
    void cleanup() { waitForWorkers(); }

    // Working hours only: the weekdays' exact line, its crossing, and the picture of it.
    void weekdaysRiseToTheCeiling()
    {
        const auto folder = trendFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, true);
        auto *view = child<TrendView>(w, "trendView");
        QCOMPARE(view->isVisible(), true);
        QCOMPARE(forecastOf(w),
                 QStringLiteral("Daily peak trend +1.00 licences a day: reaches the ceiling of 40 on 2026-03-12."));
        // The answer leads: no denials, so demand is the same line, and nothing to buy today.
        QCOMPARE(child<QLabel>(w, "trendAnswer")->text(),
                 QStringLiteral("Enough: 40 licences were short 0.0 h a month; at this trend demand reaches 40 about "
                                "2026-03-12, so buy more by 2026-03-12."));
        const PeakTrend &trend = view->trend();
        QCOMPARE(trend.days().size(), 20);
        QCOMPARE(trend.slopePerDay(), 1.0);
        QCOMPARE(trend.trendAt(firstDay), 2.0);
        QCOMPARE(view->lastShownDay(), QDate(2026, 3, 12));
        // Monday 9 February: its window is Tuesday 3 to Monday 9, peaks 3, 4, 5, 6 and 9.
        QCOMPARE(trend.days()[5].day, QDate(2026, 2, 9));
        QCOMPARE(trend.days()[5].p95Window, 9);

        const QImage image = view->grab().toImage();
        const QRect plot = view->plotRect();
        // The ceiling: dashed, so painted and gaps alternate along its row.
        const int y = qRound(view->pointAt(firstDay, 40).y());
        int ceiling = 0;
        for (int x = plot.left(); x <= plot.right(); ++x)
            ceiling += image.pixelColor(x, y) == chartcolor::ceiling();
        QVERIFY2(ceiling > plot.width() / 4 && ceiling < plot.width() * 3 / 4, qPrintable(QString::number(ceiling)));
        // The last day's peak, and the line carried on past the data towards the crossing.
        QCOMPARE(image.pixelColor(view->pointAt(QDate(2026, 2, 27), 27).toPoint()), seriesColor(1));
        QVERIFY(paintedNear(image, view->pointAt(QDate(2026, 3, 6), 34), seriesColor(3)));
        QVERIFY(!paintedNear(image, view->pointAt(QDate(2026, 3, 6), 20), seriesColor(3)));
    }

    // An order takes order_lead_days= (getLicData.conf's, as --advise reads it): the date to buy
    // by comes that much earlier, never before the range's last day.
    void orderLeadTimeMovesTheDate_data()
    {
        QTest::addColumn<QByteArray>("lead");
        QTest::addColumn<QString>("buyBy");
        QTest::newRow("five days") << QByteArray("order_lead_days=5\n") << "2026-03-07";
        QTest::newRow("longer than the time left") << QByteArray("order_lead_days=20\n") << "2026-03-01";
    }
    void orderLeadTimeMovesTheDate()
    {
        QFETCH(QByteArray, lead);
        QFETCH(QString, buyBy);
        const auto folder = trendFolder(lead);
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, true);
        QCOMPARE(child<QLabel>(w, "trendAnswer")->text(),
                 QStringLiteral("Enough: 40 licences were short 0.0 h a month; at this trend demand reaches 40 about "
                                "2026-03-12, so buy more by %1.").arg(buyBy));
    }

    // Without the box the weekends' 39s count: 26 days, and a line no longer through the weekdays.
    void weekendsCountWithoutWorkingHours()
    {
        const auto folder = trendFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, false);
        const PeakTrend &trend = child<TrendView>(w, "trendView")->trend();
        QCOMPARE(trend.days().size(), 26);
        QVERIFY(trend.hasTrend());
        QVERIFY(qAbs(trend.slopePerDay() - 1.0) > 0.1);
        QVERIFY(!forecastOf(w).contains(QStringLiteral("2026-03-12")));
    }

    // The last 7 days hold five weekdays of samples: no line, and the reason said.
    void fewerThan14DaysAreNotExtrapolated()
    {
        const auto folder = trendFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, true);
        child<QComboBox>(w, "cmRange")->setCurrentText(QStringLiteral("Last 7 days"));
        settle(w);
        auto *view = child<TrendView>(w, "trendView");
        QCOMPARE(forecastOf(w),
                 QStringLiteral("No forecast: 5 days of data, at least 14 days are needed for a trend."));
        QVERIFY(!view->trend().hasTrend());
        QCOMPARE(view->lastShownDay(), QDate(2026, 2, 27));
    }

    // Hovering a day names it with its figures; a day without data (a weekend with working
    // hours only, or past the data) names the line's value and the ceiling alone.
    void hoverNamesTheDaysFigures_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a weekday") << QDate(2026, 2, 9) << 9
                                   << "Mon 02-09-2026: daily peak 9, 7-day P95 9, trend 9.0, ceiling 40";
        QTest::newRow("the last day") << QDate(2026, 2, 27) << 27
                                      << "Fri 02-27-2026: daily peak 27, 7-day P95 27, trend 27.0, ceiling 40";
        QTest::newRow("a weekend") << QDate(2026, 2, 14) << 14 << "Sat 02-14-2026: trend 14.0, ceiling 40";
        QTest::newRow("the crossing") << QDate(2026, 3, 12) << 40 << "Thu 03-12-2026: trend 40.0, ceiling 40";
    }
    void hoverNamesTheDaysFigures()
    {
        QFETCH(QDate, day);
        QFETCH(int, value);
        QFETCH(QString, tip);
        const auto folder = trendFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, true);
        auto *view = child<TrendView>(w, "trendView");
        const QPoint at = view->pointAt(day, value).toPoint();
        QCOMPARE(view->hoverText(at), tip);
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        // Outside the plot (the legend's row): nothing.
        QCOMPARE(view->hoverText(QPoint(at.x(), view->plotRect().top() - 4)), QString());
    }

    // The export of the view shown: each day's peak, its 7-day P95 and the line's value.
    void exportsTheDailyPeaksAsCsv()
    {
        const auto folder = trendFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnTrend(w, true);
        const QString file = folder->filePath(QStringLiteral("trend.csv"));
        m_chooser.chooseSave(file);
        auto *exportCsv = child<QPushButton>(w, "butExportCsv");
        QVERIFY(exportCsv->isEnabled());
        exportCsv->click();
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 22); // header, 20 days, the empty rest after the last CR LF
        QCOMPARE(lines[0], QByteArray("day,daily_peak,p95_7_days,trend,ceiling\r"));
        QCOMPARE(lines[1], QByteArray("2026-02-02,2,2,2.00,40\r"));
        QCOMPARE(lines[6], QByteArray("2026-02-09,9,9,9.00,40\r"));
        QCOMPARE(lines[20], QByteArray("2026-02-27,27,27,27.00,40\r"));
        QVERIFY(w.pictureTitle().contains(QStringLiteral("trend and forecast, working hours")));
    }
};

QTEST_MAIN(TestExplorerTrend)
#include "tst_explorertrend.moc"
