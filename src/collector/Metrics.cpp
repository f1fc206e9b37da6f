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

void metric(QByteArray &out, const char *type, const char *name, const char *help, const QByteArray &labels,
            qint64 value)
{
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n' + name + labels + ' '
        + QByteArray::number(value) + '\n';
}

void gauge(QByteArray &out, const char *name, const char *help, const QByteArray &labels, qint64 value)
{
    metric(out, "gauge", name, help, labels, value);
}

} // namespace

QByteArray formatMetrics(const MetricsSnapshot &snapshot)
{
    QByteArray out;
    if (snapshot.success) {
        const QByteArray host = "{host=\"" + labelValue(snapshot.sample.LicHost) + "\"}";
        gauge(out, "seatwatch_licenses_max", "Licences the server allows in all.", host, snapshot.sample.MaxLicense);
        gauge(out, "seatwatch_licenses_in_use", "Licences in use at the last sample.", host,
              snapshot.sample.CurrentUsers);
        gauge(out, "seatwatch_licenses_available", "Licences free at the last sample.", host,
              snapshot.sample.AvailableLicense);
        // The server's own running totals: a restart starts them again from 0, which Prometheus
        // takes as a counter reset. A report that does not say them leaves them out (unknown, not 0).
        if (snapshot.deniedTotal)
            metric(out, "counter", "seatwatch_licenses_denied_total",
                   "Licence requests the server refused since it started.", host, *snapshot.deniedTotal);
        if (snapshot.revokedTotal)
            metric(out, "counter", "seatwatch_licenses_revoked_total",
                   "Licences the server took back since it started.", host, *snapshot.revokedTotal);
        if (snapshot.expirySeconds)
            gauge(out, "seatwatch_license_expiry_timestamp_seconds",
                  "Unix time the day of the earliest licence expiry begins.", host, *snapshot.expirySeconds);
    }
    gauge(out, "seatwatch_collect_success", "1 if the last collector run stored a sample, 0 if it failed.", {},
          snapshot.success ? 1 : 0);
    if (snapshot.lastSuccessSeconds >= 0)
        gauge(out, "seatwatch_last_success_timestamp_seconds", "Unix time of the last run that stored a sample.", {},
              snapshot.lastSuccessSeconds);
    return out;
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
