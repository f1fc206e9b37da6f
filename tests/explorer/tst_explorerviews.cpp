// The explorer's capacity views through the real window on a small archive, SQLite and PostgreSQL: the demand
// heatmap's cells and hover sentences, the pool-sizing sentence and rows, the working-hours box
// (a sample at 06:00 and a Saturday's drop out of the views, the chart and the summary), and the CSV
// export of each view through the file chooser.
//
// The samples of "lic" (five licences, one sample each 10 minutes where there are any, so each
// covers 10 minutes and at most 30): Monday 2 March 06:00 5 in use (none free), 06:10 2;
// 10:00 5 and 10:10 5 (none free), 10:20 3 (the day's last: one period, to 10:30); Saturday
// 7 March 10:00 5 (none free), 10:10 1. The range is the 7 days 2 to 8 March, 7 / 30.436875 of a month.
#include "ExplorerViewRig.h"
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/HeatmapView.h"
#include "explorer/UsageExplorer.h"
#include "planning/ColourScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace seatwatch;
using namespace explorerrig;

namespace {

const QDate today(2026, 3, 8);
constexpr int Mon = 1, Tue = 2, Sat = 6;

ArchiveSample lic(const char *at, int inUse, const char *users)
{
    ArchiveSample s;
    s.host = QStringLiteral("lic");
    s.takenAt = archiveTime(QLatin1String(at));
    s.maxLicences = 5;
    s.inUse = inUse;
    s.available = 5 - inUse;
    s.users = QLatin1String(users);
    return s;
}

// A program folder with the samples above in an archive of the row's back end and a getLicData.conf naming it.
std::unique_ptr<QTemporaryDir> viewsFolder()
{
    QVector<ArchiveSample> samples = {
        lic("2026-03-02 06:00:00", 5, "a b c d e"), lic("2026-03-02 06:10:00", 2, "a b"),
        lic("2026-03-02 10:00:00", 5, "a b c d f"), lic("2026-03-02 10:10:00", 5, "a b c d f"),
        lic("2026-03-02 10:20:00", 3, "a b c"),     lic("2026-03-07 10:00:00", 5, "a b c d g"),
        lic("2026-03-07 10:10:00", 1, "g"),
    };
    // The last sample's report named the earliest expiry (a Saturday sample, outside working hours).
    samples.last().expiryKnown = true;
    samples.last().earliestExpiry = QDate(2026, 6, 30);
    return explorerFolder(QStringLiteral("views"), samples);
}

QColor painted(HeatmapView &view, int weekday, int hour)
{
    return view.grab().toImage().pixelColor(view.cellRect(weekday, hour).center());
}

QColor scale(double at)
{
    const Rgb rgb = ColourScale::at(at);
    return QColor(rgb.r, rgb.g, rgb.b);
}

QColor grey()
{
    const Rgb rgb = ColourScale::empty();
    return QColor(rgb.r, rgb.g, rgb.b);
}

// The pool-sizing table's row for a size: its cells' texts.
QStringList sizingRow(QWidget &w, int size)
{
    auto *table = child<QTableWidget>(w, "poolSizingTable");
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text().section(QLatin1Char(' '), 0, 0).toInt() != size)
            continue;
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        return cells;
    }
    return {};
}

QString summaryOf(QWidget &w) { return child<QLabel>(w, "lblSummary")->text(); }
QString sentenceOf(QWidget &w) { return child<QLabel>(w, "poolSizingSentence")->text(); }

} // namespace

class TestExplorerViews : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    BackendRows m_rows; // every test on SQLite and on PostgreSQL

    // The window on the folder over the 7 days, settled on the view chosen.
    static void openOn(UsageExplorer &w, const QString &view) { openOnView(w, view); }

private slots:
    void initTestCase_data() { BackendRows::addRows(); }
    void initTestCase() { QVERIFY2(m_rows.start(), qPrintable(m_rows.serverError())); }
    void init() { USE_BACKEND_ROW(m_rows); }
    void cleanup() { waitForWorkers(); }

    void heatmapShowsTheKnownCells()
    {
        const auto folder = viewsFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOn(w, QStringLiteral("Demand heatmap"));
        auto *map = child<HeatmapView>(w, "heatmapView");
        QCOMPARE(child<QStackedWidget>(w, "stkViews")->currentWidget(), map);
        QVERIFY(w.statusText().isEmpty());
        QCOMPARE(w.pictureTitle(), QStringLiteral("lic · Last 7 days: 03-02-2026 to 03-08-2026 · demand heatmap, peak in use"));

        // Peak in use: every hour with samples reached all five, the top of the scale.
        QCOMPARE(painted(*map, Mon, 10), scale(1.0));
        QCOMPARE(painted(*map, Mon, 6), scale(1.0));
        QCOMPARE(painted(*map, Sat, 10), scale(1.0));
        QCOMPARE(painted(*map, Tue, 10), grey());

        // Monday 10: 20 of the 30 covered minutes had none free; 06: 10 of 40; Saturday 10: 10 of 20.
        const QRect cell = map->cellRect(Mon, 10);
        QHelpEvent help(QEvent::ToolTip, cell.center(), map->mapToGlobal(cell.center()));
        QApplication::sendEvent(map, &help);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("Mon 10:00-11:00: peak 5 of 5, no licence free 67% of the time, denials unknown"));
        child<QComboBox>(w, "cmMeasure")->setCurrentIndex(int(DemandHeatmap::Measure::NoneFreeShare));
        QCOMPARE(painted(*map, Mon, 10), scale(2.0 / 3));
        QCOMPARE(painted(*map, Mon, 6), scale(0.25));
        QCOMPARE(painted(*map, Sat, 10), scale(0.5));
        // The archive keeps no denials yet: unknown, not zero.
        child<QComboBox>(w, "cmMeasure")->setCurrentIndex(int(DemandHeatmap::Measure::Denied));
        QCOMPARE(painted(*map, Mon, 10), grey());

        // Working hours only: 06:00 and the Saturday drop out, Monday 10 stays.
        child<QComboBox>(w, "cmMeasure")->setCurrentIndex(int(DemandHeatmap::Measure::NoneFreeShare));
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(true);
        QTRY_COMPARE_WITH_TIMEOUT(painted(*map, Mon, 6), grey(), 30000);
        settle(w);
        QCOMPARE(painted(*map, Sat, 10), grey());
        QCOMPARE(painted(*map, Mon, 10), scale(2.0 / 3));
        QCOMPARE(map->heatmap().hoverText(Sat, 10), QStringLiteral("Sat 10:00-11:00: no samples"));
    }

    void poolSizingOfTheKnownSamples()
    {
        const auto folder = viewsFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOn(w, QStringLiteral("Pool sizing"));
        QCOMPARE(child<QStackedWidget>(w, "stkViews")->currentWidget()->objectName(), QStringLiteral("poolSizingView"));

        // Demand reached 5, above 4, for 40 minutes on the two days with samples: 0.67 h, 10.1 h a
        // month; never above 5. The pool of 5 ran out with its denials unknown, so 6 is only a
        // lower bound.
        const QString atLeastSix = QStringLiteral("At least 6 licences: the pool ran out while denials were unknown "
                                                  "(day files carry no denial statistics), so the demand turned away "
                                                  "cannot be seen.");
        QCOMPARE(sentenceOf(w), atLeastSix);
        // The answer above it: the same size, as a purchase.
        QCOMPARE(child<QLabel>(w, "poolSizingAnswer")->text(),
                 QStringLiteral("At least 6: the pool of 5 ran out and denials are unknown; buy at least 1 more."));
        QCOMPARE(sizingRow(w, 4), (QStringList{"4", "0.7", "10.1", "2", "unknown"}));
        QCOMPARE(sizingRow(w, 5), (QStringList{"5 (current)", "0.0", "0.0", "0", "unknown"}));
        QCOMPARE(sizingRow(w, 6), (QStringList{"6 (suggested)", "0.0", "0.0", "0", "unknown"}));
        QCOMPARE(sizingRow(w, 15).value(0), QStringLiteral("15"));
        QCOMPARE(sizingRow(w, 1).value(0), QStringLiteral("1"));
        QVERIFY(sizingRow(w, 16).isEmpty());
        QVERIFY(child<QLabel>(w, "poolSizingFootnote")->text().startsWith(QStringLiteral("Denials were not known")));

        // A lax threshold: the sizing alone says 5 (never below the most in use), the pool that
        // ran out unseen says 6.
        child<QDoubleSpinBox>(w, "spnThreshold")->setValue(20);
        settle(w);
        QCOMPARE(sentenceOf(w), atLeastSix);
        QCOMPARE(sizingRow(w, 6).value(0), QStringLiteral("6 (suggested)"));

        // Working hours only: the Monday 10:00 and 10:10 samples alone reach 5, 20 minutes on the
        // one working day with samples; the month is of that day, not of the range's seven.
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(true);
        QTRY_COMPARE_WITH_TIMEOUT(sizingRow(w, 4), (QStringList{"4", "0.3", "10.1", "1", "unknown"}), 30000);
        QCOMPARE(sentenceOf(w), atLeastSix);
        QCOMPARE(w.pictureTitle(), QStringLiteral("lic · Last 7 days: 03-02-2026 to 03-08-2026 · pool sizing, working hours"));
    }

    void summaryAndChartHonourWorkingHours()
    {
        const auto folder = viewsFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOn(w, QStringLiteral("Usage"));
        QVERIFY2(summaryOf(w).startsWith(QStringLiteral("Peak 5 on 03-02-2026 06:00 · average 3.7 in use · "
                                                        "95th percentile of daily peak 5 · 3 clock hour(s) with none free")),
                 qPrintable(summaryOf(w)));
        QVERIFY2(summaryOf(w).endsWith(QStringLiteral("earliest licence expiry 06-30-2026")), qPrintable(summaryOf(w)));
        auto *chart = child<ExplorerChart>(w, "chtUsage");
        QCOMPARE(chart->points().size(), 7); // each sample over 7 days
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(summaryOf(w).startsWith(QStringLiteral(
                                     "Peak 5 on 03-02-2026 10:00 · average 4.3 in use · "
                                     "95th percentile of daily peak 5 · 1 clock hour(s) with none free")),
                                 30000);
        settle(w);
        // The expiry is a fact of the range's end, not of its hours: working hours keep it.
        QVERIFY2(summaryOf(w).endsWith(QStringLiteral("earliest licence expiry 06-30-2026")), qPrintable(summaryOf(w)));
        // The chart keeps Monday's three samples from 10:00 on, then their hour's and day's peak.
        QCOMPARE(chart->points().size(), 3);
        QCOMPARE(chart->points().first().start, archiveTime("2026-03-02 10:00:00"));
        const QList<std::pair<const char *, const char *>> details = {{"Hourly peak", "2026-03-02 10:00:00"},
                                                                     {"Daily peak", "2026-03-02 00:00:00"}};
        for (const auto &[detail, start] : details) {
            child<QComboBox>(w, "cmGranularity")->setCurrentText(QLatin1String(detail));
            settle(w);
            QCOMPARE(chart->points().size(), 1);
            QCOMPARE(chart->points().first().start, archiveTime(QLatin1String(start)));
            QCOMPARE(chart->points().first().inUse, 5);
            QCOMPARE(chart->points().first().minAvailable, 0);
            QCOMPARE(chart->points().first().maxLicences, 5);
        }
    }

    void csvExportOfEachView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rows");
        QTest::newRow("heatmap") << "Demand heatmap" << "weekday,hour,peak_in_use,max_licences,no_licence_free_share,denied"
                                 << QStringList{"Mon,6,5,5,0.250,", "Mon,10,5,5,0.667,", "Sat,10,5,5,0.500,", "Tue,10,,,,"}
                                 << 7 * 24;
        QTest::newRow("pool sizing")
            << "Pool sizing" << "pool_size,current,suggested,hours_short,hours_short_per_month,days_affected,denied"
            << QStringList{"4,no,no,0.67,10.15,2,", "5,yes,no,0.00,0.00,0,", "6,no,yes,0.00,0.00,0,", "1,no,no,1.33,20.29,2,"}
            << 15;
    }
    void csvExportOfEachView()
    {
        QFETCH(QString, view);
        QFETCH(QString, header);
        QFETCH(QStringList, lines);
        QFETCH(int, rows);
        const auto folder = viewsFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOn(w, view);
        const QString file = folder->filePath(QStringLiteral("out.csv"));
        m_chooser.chooseSave(file);
        auto *exportCsv = child<QPushButton>(w, "butExportCsv");
        QVERIFY(exportCsv->isEnabled());
        exportCsv->click();
        QCOMPARE(w.statusText(), QStringLiteral("Data saved as %1.").arg(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList got = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(got.value(0), header);
        QCOMPARE(got.size(), rows + 1);
        for (const QString &line : lines)
            QVERIFY2(got.contains(line), qPrintable(line));
    }
};

QTEST_MAIN(TestExplorerViews)
#include "tst_explorerviews.moc"
