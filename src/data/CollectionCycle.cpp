#include "data/CollectionCycle.h"

#include "data/CollectorFailure.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/ProgramFolder.h"
#include "util/FileSystem.h"
#include "util/RegularFile.h"
#include "util/vendor.h"

#include <utility>

namespace seatwatch {

CollectionCycle::CollectionCycle(QString programFolder, LicTable &table, ChartSink &chart, TodayFn today,
                                 QObject *parent)
    : QObject(parent), m_programFolder(std::move(programFolder)), m_table(table), m_chart(chart),
      m_today(std::move(today))
{
    connect(&m_runner, &ProcessRunner::finished, this, &CollectionCycle::onCollectorFinished);
}

QString CollectionCycle::collectorPath() const
{
    return ProgramFolder(m_programFolder).collectorProgram();
}

QString CollectionCycle::todayFileName() const
{
    return ProgramFolder(m_programFolder).dayFile(m_today());
}

void CollectionCycle::stop(int graceMs)
{
    m_stopped = true;
    m_runner.stop(graceMs);
}

CollectionCycle::Result CollectionCycle::collect()
{
    if (m_stopped)
        return Result::Stopped;
    if (m_collecting)
        return Result::Ignored;
    m_collecting = true;
    m_logOffset = collectorLogSize(m_programFolder);
    m_runner.start(collectorPath(), {}, m_programFolder, 0);
    return Result::Started;
}

void CollectionCycle::onCollectorFinished(const RunResult &run)
{
    // Busy until the listeners have returned: their boxes are part of this collection.
    if (!m_stopped) {
        QString reason;
        if (run.outcome == RunResult::Outcome::FailedToStart)
            reason = run.errorString;
        else if (!run.succeeded())
            reason = readCollectorFailure(m_programFolder, m_logOffset, run.errorTail);
        emit collectorEnded(run, reason);
    }
    if (!m_stopped) {
        const ChartOutcome outcome = chartFile(todayFileName()); // the date after the collector ended
        if (outcome.result == Result::NoFile)
            m_chart.showNoData(); // no bars of another day, no placeholder as if it were today's
        if (!m_stopped)
            emit collected(outcome);
    }
    m_collecting = false;
}

ChartOutcome CollectionCycle::chartFile(const QString &fileName)
{
    ChartOutcome outcome;
    outcome.fileName = fileName;
    switch (checkFile(fileName, false)) {
    case FileCheck::Exists:
        break;
    case FileCheck::BadName:
        outcome.badFileName = !fileName.isEmpty();
        [[fallthrough]];
    case FileCheck::Missing:
        // A link, FIFO or device there is no missing file: the reader refuses it with its reason.
        if (const PathKind kind = outcome.badFileName || fileName.isEmpty() ? PathKind::Missing : pathKind(fileName);
            kind == PathKind::Link || kind == PathKind::Other)
            break;
        outcome.result = Result::NoFile;
        return outcome;
    }
    // Read into a copy (a short line keeps what the shown table held in its row) and taken only
    // once charted: after a failed load the table behind the chart, which the CSV export and
    // the bar detail read, is still the chart's.
    LicTable table = m_table;
    const LicLoadResult loaded = readLicFile(fileName, table);
    if (!loaded.ok) {
        outcome.result = Result::LoadFailed;
        outcome.error = loaded.error;
        return outcome;
    }
    if (loaded.linesRead == 0) {
        outcome.result = Result::NoSamples;
        m_table = std::move(table);
        m_chart.showNoData();
        return outcome;
    }
    outcome.shortLines = loaded.shortLines;
    outcome.firstShortLine = loaded.firstShortLine;
    outcome.keptLine = loaded.keptLine;
    if (loaded.keptLine > 0)
        outcome.keptInUse = table[loaded.keptLine - 1].CurrentUsers;
    QString reason;
    if (!m_chart.drawChart(table, reason)) {
        outcome.result = Result::ChartFailed;
        outcome.error = ErrorInfo{errnum::InvalidProcedureCall, QLatin1String(vendor::appTitle), reason};
        return outcome;
    }
    m_table = std::move(table);
    m_chart.makeChartVisible();
    outcome.result = Result::Charted;
    return outcome;
}

} // namespace seatwatch
