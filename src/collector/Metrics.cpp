#include "collector/Metrics.h"

#include "util/DurableFile.h"

#include <QDir>
#include <QFileInfo>

namespace seatwatch {

namespace {

QByteArray labelValue(const QString &text)
{
    QByteArray v = text.toUtf8();
    v.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return v;
}

// Every figure either format writes: its name, type and help, and its value in a snapshot
// (none: left out). The host label goes on the licence figures always, on the run's own figures
// only where one exposition speaks of several hosts.
struct Figure {
    const char *type;
    const char *name;
    const char *help;
    bool perHostAlways;
    std::optional<qint64> (*value)(const MetricsSnapshot &);
};

const Figure figures[] = {
    {"gauge", "seatwatch_licenses_max", "Licences the server allows in all.", true,
     [](const MetricsSnapshot &s) { return s.success ? std::optional<qint64>(s.sample.MaxLicense) : std::nullopt; }},
    {"gauge", "seatwatch_licenses_in_use", "Licences in use at the last sample.", true,
     [](const MetricsSnapshot &s) { return s.success ? std::optional<qint64>(s.sample.CurrentUsers) : std::nullopt; }},
    {"gauge", "seatwatch_licenses_available", "Licences free at the last sample.", true,
     [](const MetricsSnapshot &s) {
         return s.success ? std::optional<qint64>(s.sample.AvailableLicense) : std::nullopt;
     }},
    // The server's own running totals: a restart starts them again from 0, which Prometheus
    // takes as a counter reset. A report that does not say them leaves them out (unknown, not 0).
    {"counter", "seatwatch_licenses_denied_total", "Licence requests the server refused since it started.", true,
     [](const MetricsSnapshot &s) { return s.success ? s.deniedTotal : std::nullopt; }},
    {"counter", "seatwatch_licenses_revoked_total", "Licences the server took back since it started.", true,
     [](const MetricsSnapshot &s) { return s.success ? s.revokedTotal : std::nullopt; }},
    {"gauge", "seatwatch_license_expiry_timestamp_seconds", "Unix time the day of the earliest licence expiry begins.",
     true, [](const MetricsSnapshot &s) { return s.success ? s.expirySeconds : std::nullopt; }},
    {"gauge", "seatwatch_collect_success", "1 if the last collector run stored a sample, 0 if it failed.", false,
     [](const MetricsSnapshot &s) { return std::optional<qint64>(s.success ? 1 : 0); }},
    {"gauge", "seatwatch_last_success_timestamp_seconds", "Unix time of the last run that stored a sample.", false,
     [](const MetricsSnapshot &s) {
         return s.lastSuccessSeconds >= 0 ? std::optional<qint64>(s.lastSuccessSeconds) : std::nullopt;
     }},
};

QByteArray hostLabel(const MetricsSnapshot &snapshot)
{
    return metricsHostLabel(snapshot.host.isEmpty() ? snapshot.sample.LicHost : snapshot.host);
}

// The figures of snapshots, each figure's help and type once; site: every line names its host.
QByteArray format(const QList<MetricsSnapshot> &snapshots, bool site)
{
    QByteArray out;
    for (const Figure &f : figures) {
        QByteArray lines;
        for (const MetricsSnapshot &s : snapshots) {
            if (const std::optional<qint64> v = f.value(s))
                lines += f.name + (site || f.perHostAlways ? hostLabel(s) : QByteArray()) + ' ' + QByteArray::number(*v)
                    + '\n';
        }
        if (!lines.isEmpty())
            out += QByteArray("# HELP ") + f.name + ' ' + f.help + "\n# TYPE " + f.name + ' ' + f.type + '\n' + lines;
    }
    return out;
}

} // namespace

QByteArray metricsHostLabel(const QString &host)
{
    return "{host=\"" + labelValue(host) + "\"}";
}

QByteArray formatMetrics(const MetricsSnapshot &snapshot)
{
    return format({snapshot}, false);
}

QByteArray formatSiteMetrics(const QList<MetricsSnapshot> &snapshots)
{
    return format(snapshots, true);
}

qint64 lastSuccessIn(const QByteArray &metricsFile)
{
    const QByteArray name = "seatwatch_last_success_timestamp_seconds ";
    for (const QByteArray &line : metricsFile.split('\n')) {
        if (line.startsWith(name)) {
            bool ok = false;
            const qint64 v = line.mid(name.size()).trimmed().toLongLong(&ok);
            return ok ? v : -1;
        }
    }
    return -1;
}

MetricsSnapshot metricsSnapshot(bool success, const LicData &sample, const LicReport &report)
{
    MetricsSnapshot snapshot;
    snapshot.success = success;
    snapshot.sample = sample;
    snapshot.deniedTotal = report.deniedTotal;
    snapshot.revokedTotal = report.revokedTotal;
    // A licence that never expires has no gauge rather than a far-off or infinite time: an
    // alert rule on "expiry - time()" then has nothing to fire on, and a dashboard no absurd
    // date to draw. Absent thus means "nothing expires" or "the report does not say".
    if (report.expiryKnown && report.earliestExpiry.isValid())
        snapshot.expirySeconds = report.earliestExpiry.startOfDay().toSecsSinceEpoch();
    return snapshot;
}

bool writeMetricsFile(const QString &fileName, MetricsSnapshot snapshot, const QDateTime &now, QString *error)
{
    if (snapshot.success) {
        snapshot.lastSuccessSeconds = now.toSecsSinceEpoch();
    } else {
        QByteArray old;
        if (readWholeFile(fileName, old, nullptr, nullptr, 1024 * 1024))
            snapshot.lastSuccessSeconds = lastSuccessIn(old);
    }
    // A folder named in getLicData.conf but not made yet is made, as the data folder is.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1 for %2").arg(QDir::toNativeSeparators(folder),
                                                                            QDir::toNativeSeparators(fileName));
        return false;
    }
    // Rewritten by every run: a power cut may cost one run's figures, never half a file.
    // Readable by the collector's group (add node_exporter's user to it), not by everyone.
    return replaceFileDurably(fileName, formatMetrics(snapshot), error, FileSync::RenameOnly,
                              FileAccess::OwnerAndGroup);
}

} // namespace seatwatch
