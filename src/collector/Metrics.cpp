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

void gauge(QByteArray &out, const char *name, const char *help, const QByteArray &labels, qint64 value)
{
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + " gauge\n" + name + labels + ' '
        + QByteArray::number(value) + '\n';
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

bool writeMetricsFile(const QString &fileName, bool success, const LicData &sample, const QDateTime &now,
                      QString *error)
{
    MetricsSnapshot snapshot;
    snapshot.success = success;
    snapshot.sample = sample;
    if (success) {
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
