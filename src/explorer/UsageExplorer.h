#pragma once
// The usage explorer window: one licence host of the archive that getLicData.conf names, over
// the last 7 days, 30 days, 12 months or chosen dates, as each sample, hourly or daily peaks,
// with a summary line and PNG and CSV export. Queries run on an ExplorerWorker thread; the
// window only sends requests and shows answers, and says in its status line when there is no
// archive, the server cannot be reached, does not answer in time or the range is empty. A
// worker that does not answer is abandoned, not waited for; closing the window drops the
// connection and showing it again connects afresh. The program's folder, today's date and the
// save-file chooser are injected.
#include "data/ArchiveLocation.h"
#include "archive/ArchiveTypes.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace seatwatch {

class ExplorerChart;
class ExplorerConnection;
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
    // How long the archive may take to answer: the server's statement timeout (from the next
    // connection on), and after a little more the window gives up on the connection (from the
    // next request on).
    void setQueryTimeout(int milliseconds);
    int queryTimeout() const;

    // The whole days the range covers, as of today.
    static void rangeDays(Range range, const QDate &today, QDate &from, QDate &to);

    bool isBusy() const { return m_busy; }
    QString statusText() const;
    ExplorerChart *chart() const { return m_chart; }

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
    void buildWidgets();
    void openArchive();
    void onOpened(bool ok, const QString &error, const QStringList &hosts);
    void onAnswered(const ExplorerAnswer &answer);
    void onNoAnswer();
    void showFailure(const QString &status);
    void requestView();
    void setStatus(const QString &text);
    void chooseAndExport(bool png);
    Granularity chosenGranularity(const QDate &from, const QDate &to) const;

    TodayFn m_today;
    SaveChooser m_chooseSave;
    QString m_programFolder;
    ArchiveLocation m_location;
    ExplorerConnection *m_connection = nullptr;
    int m_requestId = 0;
    bool m_busy = false;
    bool m_open = false;
    bool m_reopenOnShow = false;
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
