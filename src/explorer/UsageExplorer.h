#pragma once
// The usage explorer window: one licence host of the archive that getLicData.conf names, over
// the last 7 days, 30 days, 12 months or chosen dates, as each sample, hourly or daily peaks,
// with a summary line and PNG and CSV export. Queries run on an ExplorerWorker thread; the
// window only sends requests and shows answers, and says in its status line when there is no
// archive, the server cannot be reached or the range is empty. The program's folder, today's
// date and the save-file chooser are injected.
#include "archive/ArchiveLocation.h"
#include "archive/ArchiveTypes.h"

#include <QThread>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace seatwatch {

class ExplorerChart;
class ExplorerWorker;
struct ExplorerAnswer;
struct ExplorerRequest;

class UsageExplorer : public QWidget {
    Q_OBJECT
public:
    enum class Range { Last7Days, Last30Days, Last12Months, Custom };
    using TodayFn = std::function<QDate()>;
    // Returns the chosen file name, or an empty one when the user cancels.
    using SaveChooser = std::function<QString(const QString &title, const QString &suggested, const QString &filter)>;

    explicit UsageExplorer(const QString &programFolder, TodayFn today = {}, QWidget *parent = nullptr);
    ~UsageExplorer() override;

    void setSaveChooser(SaveChooser chooser) { m_chooseSave = std::move(chooser); }

    // The whole days the range covers, as of today.
    static void rangeDays(Range range, const QDate &today, QDate &from, QDate &to);

    bool isBusy() const { return m_busy; }
    QString statusText() const;
    ExplorerChart *chart() const { return m_chart; }

public slots:
    bool exportPng(const QString &fileName);
    bool exportCsv(const QString &fileName);

signals:
    void requestOpen(const seatwatch::ArchiveLocation &location);
    void requestQuery(const seatwatch::ExplorerRequest &request);
    // An answer (or a failure) has been shown; tests wait for it.
    void viewShown();

private:
    void buildWidgets();
    void openArchive(const QString &programFolder);
    void onOpened(bool ok, const QString &error, const QStringList &hosts);
    void onAnswered(const ExplorerAnswer &answer);
    void requestView();
    void setStatus(const QString &text);
    void chooseAndExport(bool png);
    Granularity chosenGranularity(const QDate &from, const QDate &to) const;

    TodayFn m_today;
    SaveChooser m_chooseSave;
    ArchiveLocation m_location;
    QThread m_thread;
    ExplorerWorker *m_worker = nullptr;
    int m_requestId = 0;
    bool m_busy = false;
    bool m_open = false;
    QString m_shownHost;
    Granularity m_shownGranularity = Granularity::DailyPeak;

    QComboBox *m_host = nullptr;
    QComboBox *m_range = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_granularity = nullptr;
    QPushButton *m_exportPng = nullptr;
    QPushButton *m_exportCsv = nullptr;
    ExplorerChart *m_chart = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace seatwatch
