#pragma once
// The road of one sample: run the collector, find today's day file, read it into the sample
// table and hand it to the chart. Also charts a chosen history file (no collector then).
// Every problem is reported in a message box here; callers only see the Result.
// Only one collector runs at a time: a collection asked for while another is under way
// (including while its message boxes are open) is ignored, since that one brings fresh data.
#include "data/ChartSink.h"
#include "data/oxLicenseTypes.h"
#include "util/MessageSink.h"

#include <QDate>
#include <QString>

#include <functional>

namespace seatwatch {

class ProcessRunner;

class CollectionCycle {
public:
    enum class Result { Charted, NoFile, LoadFailed, ChartFailed, Ignored, Aborted };
    using TodayFn = std::function<QDate()>;

    CollectionCycle(QString programFolder, LicTable &table, MessageSink &sink, ChartSink &chart,
                    ProcessRunner &runner, TodayFn today);

    // Empty fileName: a collection for today. Otherwise chart that file.
    Result loadChart(const QString &fileName);

    bool isCollecting() const { return m_collecting; }

    // For shutdown: stops waiting for the collector; the cycle then ends without boxes or drawing.
    void abort();

    QString collectorPath() const;
    QString todayFileName() const;
    const QString &programFolder() const { return m_programFolder; }

private:
    Result chartFile(const QString &fileName);

    QString m_programFolder;
    LicTable &m_table;
    MessageSink &m_sink;
    ChartSink &m_chart;
    ProcessRunner &m_runner;
    TodayFn m_today;
    bool m_collecting = false;
    bool m_aborted = false;
};

} // namespace seatwatch
