// The collector's alert step: sent (or logged as failed) right after the sample is stored, before
// the archive can block, and bounded by the run's deadline.
#include "collector/Collector.h"

namespace seatwatch {

namespace {

// "in 12 days", "today", "3 days ago": how far the expiry is from the day of the sample.
QString distance(const QDate &today, const QDate &expires)
{
    const qint64 days = today.daysTo(expires);
    if (days == 0)
        return QStringLiteral("today");
    if (days > 0)
        return QStringLiteral("in %1 day%2").arg(days).arg(days == 1 ? "" : "s");
    return QStringLiteral("%1 day%2 ago").arg(-days).arg(days == -1 ? "" : "s");
}

} // namespace

bool Collector::alert(const CollectorSettings &settings, const LicData &sample, const AlertDecision &decision,
                      const QString &stateError, const RunDeadline &deadline)
{
    if (!stateError.isEmpty()) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert state not updated: ") + stateError);
        return false;
    }
    bool ok = true;
    if (decision.sendUsage) {
        const QString what = QStringLiteral("%1: %2 of %3 licences in use at %4 %5 (alert_at=%6)")
                                 .arg(sample.LicHost, QString::number(sample.CurrentUsers),
                                      QString::number(sample.MaxLicense), sample.TDate, sample.TTime,
                                      settings.alertAt.text()); // one pass: a "%2" in a host stays as it is
        ok = runAlertCommand(settings, sample, AlertEvent::Usage, QDate(), what, deadline);
    }
    const ExpiryStep &expiry = decision.expiry;
    if (expiry.ended && expiry.keep)
        log(QStringLiteral("alert"), QStringLiteral("expiry warning for %1 over: its licences no longer expire by %2")
                                         .arg(sample.LicHost, expiry.keep->expires.toString(Qt::ISODate)));
    if (expiry.send && expiry.keep) {
        const QDate expires = expiry.keep->expires;
        const QDate today = m_clock().date();
        const QString what = QStringLiteral("licence on %1 %2 %3, %4 (expiry_warn_days=%5)")
                                 .arg(sample.LicHost, expires < today ? QStringLiteral("expired") : QStringLiteral("expires"),
                                      expires.toString(Qt::ISODate), distance(today, expires),
                                      QString::number(settings.expiryWarnDays));
        log(QStringLiteral("warning"), what);
        ok = runAlertCommand(settings, sample, AlertEvent::Expiry, expires, what, deadline) && ok;
    }
    return ok;
}

bool Collector::runAlertCommand(const CollectorSettings &settings, const LicData &sample, AlertEvent event,
                                const QDate &expires, const QString &what, const RunDeadline &deadline)
{
    if (settings.alertCommand.isEmpty()) {
        if (event == AlertEvent::Expiry)
            return true; // the warning line says it already, and the window shows it
        log(QStringLiteral("alert"), QStringLiteral("reached for %1; no alert_command, shown in the window only").arg(what));
        return true;
    }
    const LicCommandResult result =
        sendAlert(settings.alertCommand, sample, event, expires, settings.timeoutSeconds, deadline);
    if (!result.ok) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert for %1 not sent: %2").arg(what, result.error));
        return false;
    }
    log(QStringLiteral("alert"), QStringLiteral("sent for %1").arg(what));
    return true;
}

} // namespace seatwatch
