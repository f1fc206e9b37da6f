#pragma once
// The collector's figures in the Prometheus text exposition format, for node_exporter's
// textfile collector: licence gauges of the last sample (label host), the report's denial and
// revocation counters and earliest licence expiry when it gave them, whether the run
// succeeded, and when a run last succeeded. A failed run writes success 0 and leaves the
// licence gauges out rather than repeat old ones; it keeps the last success time of the
// file it replaces. The file is replaced durably (hidden temp file, rename), so a scrape never
// sees half of it. Failures: false + reason.
#include "collector/LicReportParser.h"
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace seatwatch {

struct MetricsSnapshot {
    bool success = false;
    LicData sample;                 // the last sample, when success
    // The report's running totals since the licence server started, when it gave them.
    std::optional<qint64> deniedTotal;
    std::optional<qint64> revokedTotal;
    std::optional<qint64> expirySeconds; // Unix time the earliest licence expiry day begins (local time)
    qint64 lastSuccessSeconds = -1;      // Unix time of the last good run; -1 unknown
    QString host; // the host the figures are of, when the sample may not say (a failed first sample)
};

// The snapshot of a run: the sample and what its report said beyond it.
MetricsSnapshot metricsSnapshot(bool success, const LicData &sample, const LicReport &report);

QByteArray formatMetrics(const MetricsSnapshot &snapshot);
// The same figures for several hosts in one exposition (a service sampling them all): each
// figure's help and type once, every line with its host label, the run's figures included.
QByteArray formatSiteMetrics(const QList<MetricsSnapshot> &snapshots);

// {host="NAME"}, NAME escaped as the exposition format wants (backslash, quote, line end).
QByteArray metricsHostLabel(const QString &host);

// The last success time named in an earlier metrics file, or -1.
qint64 lastSuccessIn(const QByteArray &metricsFile);

// Writes the file for a run that ended at `now` (its last success time: now, or the one of the
// file it replaces when the run failed), making its folder first when missing.
bool writeMetricsFile(const QString &fileName, MetricsSnapshot snapshot, const QDateTime &now, QString *error);

} // namespace seatwatch
