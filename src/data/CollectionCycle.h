#pragma once
// The road of one sample: start the collector, and when it has ended, read today's day file
// into the sample table and hand it to the chart. Also charts a chosen history file (no
// collector then). Nothing is shown here: the collector's end and the chart's outcome are
// reported by signal and return value, and the window decides what to tell the user.
// Only one collector runs at a time: a collection asked for while another is under way
// (including while the window reports its outcome) is refused, since that one brings fresh data.
#include "data/ChartSink.h"
#include "data/oxLicenseTypes.h"
#include "util/ErrorInfo.h"
#include "util/ProcessRunner.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

namespace seatwatch {

enum class ChartResult { Charted, NoFile, NoSamples, LoadFailed, ChartFailed, Started, Ignored, Stopped };

struct ChartOutcome {
    ChartResult result = ChartResult::Charted;
    QString fileName;
    bool badFileName = false; // NoFile because the name itself is malformed
    ErrorInfo error;          // LoadFailed and ChartFailed: what went wrong
    int shortLines = 0;       // Charted: lines with fewer than seven fields, what they lack drawn as 0
    int firstShortLine = 0;   // the first of them, counted from 1
    int keptLine = 0;         // Charted: a short line that kept its bar's earlier values instead (0: none)
    int keptInUse = 0;        // and the licences in use it is charted with
};

class CollectionCycle : public QObject {
    Q_OBJECT
public:
    using Result = ChartResult;
    using TodayFn = std::function<QDate()>;

    CollectionCycle(QString programFolder, LicTable &table, ChartSink &chart, TodayFn today,
                    QObject *parent = nullptr);

    // Starts the collector and returns Started; Ignored while a collection is under way,
    // Stopped after stop(). collectorEnded and then collected follow.
    Result collect();

    // Charts fileName now: the table is read and drawn; a file that fails to load or to draw
    // leaves the table and the chart as they were.
    // A file that holds no samples puts the chart back to its no-data label; so does a day file
    // missing after a collection (a chosen file that vanished leaves the chart as it was).
    ChartOutcome chartFile(const QString &fileName);

    bool isCollecting() const { return m_collecting; }
    // The collector's process id while one runs, else 0.
    qint64 collectorProcessId() const { return m_runner.processId(); }

    // For shutdown: the collector is asked to end (and killed after graceMs); the cycle then
    // ends without signals or drawing, and every later request answers Stopped.
    void stop(int graceMs = 3000);

    QString collectorPath() const;
    QString todayFileName() const;

signals:
    // The collector has ended, however; reason: its own words when it failed (the line it
    // logged during this run, or its standard error). A listener shows a failure before the
    // chart follows.
    void collectorEnded(const seatwatch::RunResult &run, const QString &reason);
    // Today's day file as charted after the collector ended (the date read after its end).
    void collected(const seatwatch::ChartOutcome &outcome);

private:
    void onCollectorFinished(const RunResult &run);

    QString m_programFolder;
    LicTable &m_table;
    ChartSink &m_chart;
    TodayFn m_today;
    ProcessRunner m_runner;
    qint64 m_logOffset = 0;
    bool m_collecting = false;
    bool m_stopped = false;
};

} // namespace seatwatch

Q_DECLARE_METATYPE(seatwatch::ChartOutcome)
