#pragma once
// The usage explorer window: one licence host of the archive that getLicData.conf names (or,
// with several, "All hosts": their sums per time bucket, never finer than the slowest host's
// sampling period, which the detail list then names instead of each sample), over
// the last 7 days, 30 days, 12 months or chosen dates, as each sample, hourly or daily peaks,
// or as a demand heatmap, a pool-sizing table, the trend of the daily peaks or who used them over the same days (cmView), optionally counting
// working hours only (getLicData.conf's work_hours=), with a summary line and PNG and CSV export. Queries run on an ExplorerWorker thread; the
// window only sends requests and shows answers, and says in its status line when there is no
// archive, the server cannot be reached, does not answer in time or the range is empty. A
// worker that does not answer is abandoned, not waited for. Every opening of the window reads
// getLicData.conf afresh and starts on the host of the latest sample; closing drops the
// connection. The program's folder, today's date and the file chooser are injected.
#include "data/ArchiveLocation.h"
#include "archive/ArchiveTypes.h"
#include "data/WorkingHours.h"
#include "explorer/ExplorerControls.h"
#include "explorer/ExplorerPlanning.h"

#include <QWidget>

#include <functional>

namespace seatwatch {

class ExplorerChart;
class ExplorerConnection;
class FileChooser;
struct ExplorerAnswer;

class UsageExplorer : public QWidget {
    Q_OBJECT
public:
    enum class Range { Last7Days, Last30Days, Last12Months, Custom };
    using TodayFn = std::function<QDate()>;

    UsageExplorer(const QString &programFolder, FileChooser &chooser, TodayFn today = {}, QWidget *parent = nullptr);
    ~UsageExplorer() override;

    // How long the archive may take to answer: the server's statement timeout (from the next
    // connection on), and after a little more the window gives up on the connection (from the
    // next request on).
    void setQueryTimeout(int milliseconds);
    int queryTimeout() const;

    // The whole days the range covers, as of today.
    static void rangeDays(Range range, const QDate &today, QDate &from, QDate &to);

    bool isBusy() const { return m_busy; }
    QString statusText() const;
    ExplorerChart *chart() const { return m_ui.chtUsage; }
    // What an exported picture carries above the chart: host, range and view.
    QString pictureTitle() const;

public slots:
    bool exportPng(const QString &fileName);
    bool exportCsv(const QString &fileName);

signals:
    // An answer (or a failure) has been shown; tests wait for it.
    void viewShown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectControls();
    void openArchive();
    void onOpened(bool ok, const QString &error, const QStringList &hosts, const QString &latestHost);
    void onAnswered(const ExplorerAnswer &answer);
    void onNoAnswer();
    void onRangeChosen();
    void onViewChosen();
    ExplorerView chosenView() const;
    void onDateRefused(const QString &text, bool start);
    void showSummary(const ExplorerAnswer &answer);
    void showFailure(const QString &status);
    void requestView();
    void setStatus(const QString &text);
    void chooseAndExport(bool png);
    Granularity chosenGranularity(const QDate &from, const QDate &to) const;
    // The detail list as the shown host allows: with "All hosts" nothing finer than poolPeriodSecs.
    void offerGranularities(bool allHosts, qint64 poolPeriodSecs);

    TodayFn m_today;
    FileChooser &m_chooser;
    QString m_programFolder;
    QString m_exportFolder; // where the last export went; the program folder at first
    ArchiveLocation m_location;
    ExplorerConnection *m_connection = nullptr;
    int m_requestId = 0;
    bool m_busy = false;
    bool m_open = false;
    bool m_reopenOnShow = false;
    bool m_startOnLatestHost = true; // an opening of the window, not a reconnection
    QString m_shownHost;
    int m_hostCount = 0; // the archive's hosts in cmHost; "All hosts" follows them when there are several
    qint64 m_shownPoolPeriod = 0; // "All hosts" shown: its finest bucket; 0 for one host
    qint64 m_poolPeriod = 0;      // the last "All hosts" answer's finest bucket
    QString m_askedRange; // the range's name for the newest request: the only one answered
    QString m_shownRange;
    QDate m_shownFrom;
    QDate m_shownTo;
    Granularity m_shownGranularity = Granularity::DailyPeak;
    ExplorerView m_shownView = ExplorerView::Usage;
    QString m_holdingsUser; // the users view's double-clicked user, whose holdings it shows
    WorkingHours m_workHours; // getLicData.conf's, read at each opening
    int m_orderLeadDays = 0;  // getLicData.conf's too: the answer's date is the one --advise gives
    ExplorerControls m_ui;
};

} // namespace seatwatch
