// The collector's alert step: sent (or logged as failed) right after the sample is stored, before
// the archive can block, and bounded by the run's deadline.
#include "collector/Collector.h"

#include "collector/AlertCommand.h"

namespace seatwatch {

bool Collector::alert(const CollectorSettings &settings, const LicData &sample, bool send, const QString &stateError,
                      const RunDeadline &deadline)
{
    if (!stateError.isEmpty()) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert state not updated: ") + stateError);
        return false;
    }
    if (!send)
        return true;
    const QString what = QStringLiteral("%1: %2 of %3 licences in use at %4 %5 (alert_at=%6)")
                             .arg(sample.LicHost, QString::number(sample.CurrentUsers),
                                  QString::number(sample.MaxLicense), sample.TDate, sample.TTime,
                                  settings.alertAt.text()); // one pass: a "%2" in a host stays as it is
    if (settings.alertCommand.isEmpty()) {
        log(QStringLiteral("alert"), QStringLiteral("reached for %1; no alert_command, shown in the window only").arg(what));
        return true;
    }
    const LicCommandResult result = sendAlert(settings.alertCommand, sample, settings.timeoutSeconds, deadline);
    if (!result.ok) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert for %1 not sent: %2").arg(what, result.error));
        return false;
    }
    log(QStringLiteral("alert"), QStringLiteral("sent for %1").arg(what));
    return true;
}

} // namespace seatwatch
