#pragma once
// The collector's figures in the Prometheus text exposition format, for node_exporter's
// textfile collector: licence gauges of the last sample (label host), whether the run
// succeeded, and when a run last succeeded. A failed run writes success 0 and leaves the
// licence gauges out rather than repeat old ones; it keeps the last success time of the
// file it replaces. The file is replaced durably (hidden temp file, rename), so a scrape never
// sees half of it. Failures: false + reason.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace seatwatch {

struct MetricsSnapshot {
    bool success = false;
    LicData sample;                 // the last sample, when success
    qint64 lastSuccessSeconds = -1; // Unix time of the last good run; -1 unknown
};

QByteArray formatMetrics(const MetricsSnapshot &snapshot);

// The last success time named in an earlier metrics file, or -1.
qint64 lastSuccessIn(const QByteArray &metricsFile);

// Writes the file for a run that ended at `now`, making its folder first when missing.
bool writeMetricsFile(const QString &fileName, bool success, const LicData &sample, const QDateTime &now,
                      QString *error);

} // namespace seatwatch
