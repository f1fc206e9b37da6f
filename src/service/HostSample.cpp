/*
 * Turns one licence report into a stored sample: parse it, build the sample for now, append it to
 * the day file through SampleStore, and collect the lines the service should log. ok is set only
 * after the append worked; a parse or store failure returns with error set and no log lines.
 */
#include "service/HostSample.h"

#include "collector/ReportSample.h"
#include "collector/SampleStore.h"
#include "collector/SkippedLog.h"

namespace seatwatch {

HostSampleOutcome storeHostSample(const ProgramFolder &folder, const CollectorSettings &settings,
                                  const QString &reportText, const QDateTime &now)
{
    HostSampleOutcome out;
    if (!parseLicReport(reportText, out.report, &out.error)) {
        // The parser's own reason follows the prefix; ok stays false.
        out.error = QStringLiteral("unreadable licence report: ") + out.error;
        return out;
    }
    out.sample = licDataFromReport(out.report, now);
    bool logSkipped = false;
    QString skippedError;
    SampleStore store(folder);
    const bool stored = store.appendSample(now.date(), out.sample, &out.error, [&] {
        // Under the lock, as getLicData does: one alert per crossing and per expiry episode.
        updateAlertState(folder, out.sample, out.report, now.date(), settings.alertAt, settings.expiryWarnDays,
                         &out.alerts, &out.alertStateError);
        if (!out.report.skipped.isEmpty())
            claimSkippedLog(folder, out.report.host, now.date(), &logSkipped, &skippedError);
    });
    if (!stored)
        return out;
    out.ok = true;
    if (!store.movedEarlierYear().isEmpty())
        out.logLines.append({QStringLiteral("notice"), store.movedEarlierYear()});
    if (const QString cut = userListCut(out.report, out.sample); !cut.isEmpty())
        out.logLines.append({QStringLiteral("warning"), cut});
    // logSkipped is set only when the claim in the callback granted it; a failure to keep the
    // claim is added in parentheses.
    if (logSkipped)
        out.logLines.append(
            {QStringLiteral("warning"),
             QStringLiteral("licence report read in part (said once a day): %1%2")
                 .arg(out.report.skipped.join(QStringLiteral("; ")),
                      skippedError.isEmpty() ? QString() : QStringLiteral(" (not kept for the day: %1)").arg(skippedError))});
    return out;
}

} // namespace seatwatch
