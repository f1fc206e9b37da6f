// "All hosts" in the explorer through the real window, on SQLite and on PostgreSQL: the host
// list, the detail list that offers nothing finer than the slowest host's sampling period, and
// every view on the two hosts summed per bucket, with the exports naming "All hosts", and the
// working-hours filter on the pool.
//
// Two hosts sampled at different minutes and periods:
//   alpha (4 licences), every 5 minutes: Monday 2 March 10:00 ann bob, 10:05 ann bob carl,
//     10:10 ann, 10:15 ann; Tuesday 3 March 10:00 ann dan, 10:10 dan. Each day has its own
//     period (the median gap that day): Monday's 5 min, so each sample covers 5 min, the day's
//     last one period; Tuesday's 10 min, so both cover 10 min.
//   beta (2 licences), every 10 minutes at :02: Monday 10:02 ann dan (none free), 10:12 dan,
//     10:22 nobody. Period 10 min; each sample covers 10 min.
// Buckets of 10 min (beta's period, the slower): Mon 10:00 alpha peak 3 of 4 (1 free) + beta
// 2 of 2 (0 free) = 5 of 6, 1 free; Mon 10:10 alpha 1 of 4 (3 free) + beta 1 of 2 (1 free) =
// 2 of 6, 4 free; Mon 10:20 beta alone (alpha's 10:15 covers only to 10:20), 0 of 2, 2 free;
// Tue 10:00 alpha alone 2 of 4, 2 free; Tue 10:10 1 of 4, 3 free.
// Users, summed: ann alpha 5+5+5+5 + 10 and beta 10 = 40 min (10 with none free, at beta),
// days Mon and Tue = 2 (not 3: Monday at both hosts is one day), last seen Tue 10:00; bob
// 10 min, carl 5 min, both Monday 10:05; dan beta 20 (10 with none free) + alpha 20 = 40 min,
// days 2, last seen Tue 10:10.
#include "ExplorerViewRig.h"
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/HeatmapView.h"
#include "explorer/HoldingsStrip.h"
#include "explorer/PoolSizingView.h"
#include "explorer/UsageExplorer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

using namespace seatwatch;
using namespace explorerrig;

namespace {

const QDate today(2026, 3, 8);

ArchiveSample sample(const char *host, int max, const char *at, const char *users)
{
    ArchiveSample s;
    s.host = QLatin1String(host);
    s.takenAt = archiveTime(QLatin1String(at));
    s.maxLicences = max;
    s.users = QLatin1String(users);
    s.inUse = int(s.users.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    s.available = max - s.inUse;
    return s;
}

std::unique_ptr<QTemporaryDir> poolFolder(const QByteArray &settings = "host=alpha\narchive=sqlite\n")
{
    const QVector<ArchiveSample> samples = {
        sample("alpha", 4, "2026-03-02 10:00:00", "ann bob"), sample("alpha", 4, "2026-03-02 10:05:00", "ann bob carl"),
        sample("alpha", 4, "2026-03-02 10:10:00", "ann"),     sample("alpha", 4, "2026-03-02 10:15:00", "ann"),
        sample("alpha", 4, "2026-03-03 10:00:00", "ann dan"), sample("alpha", 4, "2026-03-03 10:10:00", "dan"),
        sample("beta", 2, "2026-03-02 10:02:00", "ann dan"),  sample("beta", 2, "2026-03-02 10:12:00", "dan"),
        sample("beta", 2, "2026-03-02 10:22:00", ""),
    };
    return explorerFolder(QStringLiteral("pool"), samples, settings);
}

UsagePoint point(const char *at, int inUse, int max, int free)
{
    UsagePoint p;
    p.start = archiveTime(QLatin1String(at));
    p.inUse = inUse;
    p.maxLicences = max;
    p.minAvailable = free;
    return p;
}

QStringList hostItems(QWidget &w)
{
    auto *hosts = child<QComboBox>(w, "cmHost");
    QStringList items;
    for (int i = 0; i < hosts->count(); ++i)
        items << hosts->itemText(i);
    return items;
}

PoolSizeRow sizeRow(const PoolSizing &sizing, int size)
{
    for (const PoolSizeRow &r : sizing.rows())
        if (r.size == size)
            return r;
    return PoolSizeRow();
}

QStringList tableRows(QWidget &w, const char *name)
{
    auto *table = child<QTableWidget>(w, name);
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestExplorerPool : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    BackendRows m_rows; // every test on SQLite and on PostgreSQL

    // The window over the last 7 days on "All hosts" and the view chosen.
    static void openOnAllHosts(UsageExplorer &w, const QString &view)
    {
        openOnView(w, view, PoolSum::allHostsName());
    }

private slots:
    void initTestCase_data() { BackendRows::addRows(); }
    void initTestCase() { QVERIFY2(m_rows.start(), qPrintable(m_rows.serverError())); }
    void init() { USE_BACKEND_ROW(m_rows); }
    void cleanup() { waitForWorkers(); }

    // The list ends in "All hosts", the window opens on the latest sample's host (alpha's
    // Tuesday 10:10), and the summed chart, its summary, title and CSV are the buckets above.
    void usageChartSumsTheHostsPerSlowestPeriod()
    {
        const auto folder = poolFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        showAnswered(w);
        QCOMPARE(hostItems(w), (QStringList{"alpha", "beta", "All hosts"}));
        QCOMPARE(child<QComboBox>(w, "cmHost")->currentText(), QStringLiteral("alpha"));
        auto *detail = child<QComboBox>(w, "cmGranularity");
        QCOMPARE(detail->itemText(1), QStringLiteral("Each sample"));

        openOnAllHosts(w, QStringLiteral("Usage"));
        QVERIFY2(w.statusText().isEmpty(), qPrintable(w.statusText()));
        // Seven days are drawn sample by sample, which for the pool means per 10 minutes.
        QCOMPARE(w.chart()->points(),
                 (QVector<UsagePoint>{point("2026-03-02 10:00:00", 5, 6, 1), point("2026-03-02 10:10:00", 2, 6, 4),
                                      point("2026-03-02 10:20:00", 0, 2, 2), point("2026-03-03 10:00:00", 2, 4, 2),
                                      point("2026-03-03 10:10:00", 1, 4, 3)}));
        QCOMPARE(detail->itemText(1), QStringLiteral("Every 10 min (all hosts summed)"));
        QVERIFY(detail->toolTip().contains(QStringLiteral("slowest host's sampling period")));
        // 9 samples taken; average over the 5 buckets 10 / 5; daily peaks 5 and 2.
        QCOMPARE(child<QLabel>(w, "lblSummary")->text(),
                 QStringLiteral("Peak 5 on 03-02-2026 10:00 · average 2.0 in use · 95th percentile of daily peak 5 · "
                                "0 clock hour(s) with none free · 4 distinct user(s) · denied requests unknown · "
                                "licence expiry unknown"));
        QCOMPARE(w.pictureTitle(), QStringLiteral("All hosts · Last 7 days: 03-02-2026 to 03-08-2026 · sums per 10 min"));
        QCOMPARE(exportedCsv(w, m_chooser, folder->filePath(QStringLiteral("pool.csv"))),
                 QByteArray("host,period,start,in_use,max_licences,min_available,no_licence_free\r\n"
                            "All hosts,10 min,2026-03-02 10:00,5,6,1,no\r\n"
                            "All hosts,10 min,2026-03-02 10:10,2,6,4,no\r\n"
                            "All hosts,10 min,2026-03-02 10:20,0,2,2,no\r\n"
                            "All hosts,10 min,2026-03-03 10:00,2,4,2,no\r\n"
                            "All hosts,10 min,2026-03-03 10:10,1,4,3,no\r\n"));

        // Hourly: each host's peak of the hour, summed.
        detail->setCurrentText(QStringLiteral("Hourly peak"));
        settle(w);
        QCOMPARE(w.chart()->points(), (QVector<UsagePoint>{point("2026-03-02 10:00:00", 5, 6, 1),
                                                           point("2026-03-03 10:00:00", 2, 4, 2)}));
        QCOMPARE(w.pictureTitle(), QStringLiteral("All hosts · Last 7 days: 03-02-2026 to 03-08-2026 · hourly peaks"));

        // Back on one host, its own samples again.
        child<QComboBox>(w, "cmHost")->setCurrentText(QStringLiteral("beta"));
        detail->setCurrentIndex(1);
        settle(w);
        QCOMPARE(detail->itemText(1), QStringLiteral("Each sample"));
        QCOMPARE(w.chart()->points().size(), 3);
    }

    // The heatmap sums the hosts per clock hour; pool sizing runs on the summed buckets: demand
    // 5 for 10 min, 2 for 10 + 10 min, so sizes 2 to 4 are short 1/6 h in two days with samples,
    // 2.5 h a month, and 5 is the answer.
    void capacityViewsSeeThePool()
    {
        const auto folder = poolFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnAllHosts(w, QStringLiteral("Demand heatmap"));
        const DemandHeatmap &map = child<HeatmapView>(w, "heatmapView")->heatmap();
        // Monday 10-11: 50 min of host time covered, beta's 10 min with none free.
        QCOMPARE(map.hoverText(1, 10),
                 QStringLiteral("Mon 10:00-11:00: peak 5 of 6, no licence free 20% of the time, denials unknown"));
        QCOMPARE(map.hoverText(2, 10),
                 QStringLiteral("Tue 10:00-11:00: peak 2 of 4, no licence free 0% of the time, denials unknown"));
        QCOMPARE(w.pictureTitle(),
                 QStringLiteral("All hosts · Last 7 days: 03-02-2026 to 03-08-2026 · demand heatmap, peak in use"));

        child<QComboBox>(w, "cmView")->setCurrentText(QStringLiteral("Pool sizing"));
        settle(w);
        const PoolSizing &sizing = child<PoolSizingView>(w, "poolSizingView")->poolSizing();
        // What the pool offers: alpha's 4 and beta's 2, each host's latest maximum, though the
        // last bucket holds alpha alone.
        QCOMPARE(sizing.currentSize(), 6);
        QCOMPARE(sizing.suggestedSize(), std::optional<int>(5));
        QCOMPARE(child<QLabel>(w, "poolSizingSentence")->text(),
                 QStringLiteral("With 5 licences you would have been short 0.0 h a month over this range."));
        const auto row = [&sizing](int size) { return sizeRow(sizing, size); };
        QCOMPARE(qRound(row(1).hoursShort * 3600), 1800);
        QCOMPARE(row(1).daysAffected, 2);
        QCOMPARE(qRound(row(2).hoursShort * 3600), 600);
        QCOMPARE(row(2).daysAffected, 1);
        QCOMPARE(qRound(row(4).hoursShort * 3600), 600);
        QCOMPARE(row(5).hoursShort, 0.0);
    }

    // Hourly and coarser, the pool comes from each host's hourly figures: Monday 10:00 alpha 3
    // of 4 (1 free) + beta 2 of 2 (0 free) = 5 of 6, Tuesday 10:00 alpha alone 2 of 4; each
    // bucket stands for its hour. Demand passes 4 in Monday's hour, 1 in both; each host's latest
    // maximum, 4 + 2, is the current size, and 5, the peak demand, the smallest never short.
    void hourlyPoolFromTheHostsHours()
    {
        const auto folder = poolFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        showAnswered(w);
        child<QComboBox>(w, "cmGranularity")->setCurrentText(QStringLiteral("Hourly peak"));
        openOnAllHosts(w, QStringLiteral("Pool sizing"));
        QVERIFY2(w.statusText().isEmpty(), qPrintable(w.statusText()));
        const PoolSizing &sizing = child<PoolSizingView>(w, "poolSizingView")->poolSizing();
        QCOMPARE(sizing.currentSize(), 6);
        QCOMPARE(sizing.suggestedSize(), std::optional<int>(5));
        const auto row = [&sizing](int size) { return sizeRow(sizing, size); };
        QCOMPARE(row(4).hoursShort, 1.0);
        QCOMPARE(row(4).daysAffected, 1);
        QCOMPARE(row(1).hoursShort, 2.0);
        QCOMPARE(row(1).daysAffected, 2);
        QCOMPARE(row(5).hoursShort, 0.0);
        // 9 samples; average (5 + 2) / 2; daily peaks 5 and 2.
        QCOMPARE(child<QLabel>(w, "lblSummary")->text(),
                 QStringLiteral("Peak 5 on 03-02-2026 10:00 · average 3.5 in use · 95th percentile of daily peak 5 · "
                                "0 clock hour(s) with none free · 4 distinct user(s) · denied requests unknown · "
                                "licence expiry unknown"));

        // The heatmap is per hour either way: beta's 10 of the 50 covered minutes with none free.
        child<QComboBox>(w, "cmView")->setCurrentText(QStringLiteral("Demand heatmap"));
        settle(w);
        QCOMPARE(child<HeatmapView>(w, "heatmapView")->heatmap().hoverText(1, 10),
                 QStringLiteral("Mon 10:00-11:00: peak 5 of 6, no licence free 20% of the time, denials unknown"));

        // Daily: each host's peak of the day, summed.
        child<QComboBox>(w, "cmGranularity")->setCurrentText(QStringLiteral("Daily peak"));
        child<QComboBox>(w, "cmView")->setCurrentText(QStringLiteral("Usage"));
        settle(w);
        QCOMPARE(w.chart()->points(), (QVector<UsagePoint>{point("2026-03-02 00:00:00", 5, 6, 1),
                                                           point("2026-03-03 00:00:00", 2, 4, 2)}));
    }

    // Working hours 10:10-19:00: only the buckets from 10:10 on, and each sample's cover after
    // 10:10. ann: alpha 10:10 5 min + 10:15 5 min, beta 10:02 2 min (none free), Tuesday 10:00's
    // cover ends at 10:10; so 12 min, one day, last seen Monday 10:15. dan: beta 2 (none free) +
    // 10, alpha Tuesday 10:10 10 = 22 min on 2 days. bob and carl held before 10:10 alone.
    void workingHoursFilterThePool()
    {
        const auto folder = poolFolder("host=alpha\narchive=sqlite\nwork_hours=10:10-19:00\n");
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        showAnswered(w);
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(true);
        openOnAllHosts(w, QStringLiteral("Usage"));
        QCOMPARE(w.chart()->points(),
                 (QVector<UsagePoint>{point("2026-03-02 10:10:00", 2, 6, 4), point("2026-03-02 10:20:00", 0, 2, 2),
                                      point("2026-03-03 10:10:00", 1, 4, 3)}));
        // 5 samples inside; average over the 3 buckets 3 / 3; users still counted over the range.
        QCOMPARE(child<QLabel>(w, "lblSummary")->text(),
                 QStringLiteral("Peak 2 on 03-02-2026 10:10 · average 1.0 in use · 95th percentile of daily peak 2 · "
                                "0 clock hour(s) with none free · 4 distinct user(s) · denied requests unknown · "
                                "licence expiry unknown"));

        child<QComboBox>(w, "cmView")->setCurrentText(QStringLiteral("Users"));
        settle(w);
        QCOMPARE(tableRows(w, "tblUsers"),
                 (QStringList{"ann|0.2|1|03-02-2026 10:15|0.0", "dan|0.4|2|03-03-2026 10:10|0.0"}));
    }

    // Each user's hours added over the hosts, days seen counted once per day, last seen the latest.
    void usersAreSummedOverHosts()
    {
        const auto folder = poolFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnAllHosts(w, QStringLiteral("Users"));
        QCOMPARE(tableRows(w, "tblUsers"),
                 (QStringList{"ann|0.7|2|03-03-2026 10:00|0.2", "bob|0.2|1|03-02-2026 10:05|0.0",
                              "carl|0.1|1|03-02-2026 10:05|0.0", "dan|0.7|2|03-03-2026 10:10|0.2"}));
        QCOMPARE(w.pictureTitle(), QStringLiteral("All hosts · Last 7 days: 03-02-2026 to 03-08-2026 · users"));
        // The summary counts the four users the table lists, as every other view of the pool does.
        QVERIFY2(child<QLabel>(w, "lblSummary")->text().contains(QStringLiteral(" · 4 distinct user(s) · ")),
                 qPrintable(child<QLabel>(w, "lblSummary")->text()));

        // ann's holdings at both hosts on one strip, by time: alpha's Monday stretch to the end
        // of 10:15's cover, beta's one sample, alpha's Tuesday sample to the next one.
        auto *table = child<QTableWidget>(w, "tblUsers");
        const QPoint ann = table->visualRect(table->model()->index(0, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, ann);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, ann);
        auto *strip = child<HoldingsStrip>(w, "holdingsStrip");
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible() && !w.isBusy(), 30000);
        QCOMPARE(strip->holdings(),
                 (QVector<HoldingInterval>{{"ann", archiveTime("2026-03-02 10:00:00"), archiveTime("2026-03-02 10:20:00")},
                                           {"ann", archiveTime("2026-03-02 10:02:00"), archiveTime("2026-03-02 10:12:00")},
                                           {"ann", archiveTime("2026-03-03 10:00:00"), archiveTime("2026-03-03 10:10:00")}}));
        QCOMPARE(strip->caption(), QStringLiteral("ann held a licence 3 time(s), 0.7 h, from 03-02-2026 to 03-08-2026"));
    }
};

QTEST_MAIN(TestExplorerPool)
#include "tst_explorerpool.moc"
