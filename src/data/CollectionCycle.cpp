#include "data/CollectionCycle.h"

#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "util/ErrorReport.h"
#include "util/FileSystem.h"
#include "util/ProcessRunner.h"
#include "util/vendor.h"

#include <exception>
#include <utility>

namespace seatwatch {

CollectionCycle::CollectionCycle(QString programFolder, LicTable &table, MessageSink &sink, ChartSink &chart,
                                 ProcessRunner &runner, TodayFn today)
    : m_programFolder(std::move(programFolder)), m_table(table), m_sink(sink), m_chart(chart), m_runner(runner),
      m_today(std::move(today))
{
}

QString CollectionCycle::collectorPath() const
{
    return joinPath(m_programFolder, collectorFileName());
}

QString CollectionCycle::todayFileName() const
{
    return dayFileName(m_programFolder, m_today());
}

void CollectionCycle::abort()
{
    m_aborted = true;
    m_runner.abort();
}

CollectionCycle::Result CollectionCycle::loadChart(const QString &fileName)
{
    if (m_aborted)
        return Result::Aborted;
    if (!fileName.isEmpty())
        return chartFile(fileName);
    if (m_collecting)
        return Result::Ignored;

    m_collecting = true;
    const ProcessRunner::Outcome outcome = m_runner.runAndWait(collectorPath(), {}, m_programFolder, 0);
    Result result = Result::Aborted;
    if (outcome != ProcessRunner::Outcome::Aborted && !m_aborted)
        result = chartFile(todayFileName()); // the date after the collector ended
    m_collecting = false;
    return result;
}

CollectionCycle::Result CollectionCycle::chartFile(const QString &fileName)
{
    if (!fileExists(fileName, false, &m_sink)) {
        m_sink.show(QStringLiteral("No current data found: ") + fileName, QStringLiteral("No Current Data file found"),
                    BoxIcon::Exclamation);
        if (m_aborted)
            return Result::Aborted;
        m_chart.makeChartVisible();
        return Result::NoFile;
    }
    if (!loadLicDataFromFile(fileName, m_table, m_sink))
        return Result::LoadFailed;
    try {
        m_chart.drawChart(m_table);
        m_chart.makeChartVisible();
    } catch (const std::exception &e) {
        showError(m_sink, ErrorInfo{errnum::InvalidProcedureCall, QLatin1String(vendor::appTitle),
                                    QString::fromLocal8Bit(e.what())},
                  QStringLiteral("Could not Load Chart:loadChart()"));
        return Result::ChartFailed;
    }
    return Result::Charted;
}

} // namespace seatwatch
