#pragma once
// The administrator's alert command (alert_command= in getLicData.conf): its words with the
// placeholders {host}, {in_use}, {max}, {available}, {date} (mm-dd-yyyy) and {time} (HH:MM)
// replaced by the sample's values in every word, {event} by what the alert is about ("usage"
// or "expiry") and {expires} by the licence expiry (YYYY-MM-DD; empty for a usage alert), run
// without a shell and bounded by the
// collector's timeout and the run's deadline like the licence command. A failure comes back
// as ok = false + reason.
#include "collector/LicCommand.h"
#include "data/oxLicenseTypes.h"

#include <QDate>
#include <QStringList>

namespace seatwatch {

enum class AlertEvent { Usage, Expiry };

QStringList alertCommandLine(const QStringList &words, const LicData &sample, AlertEvent event = AlertEvent::Usage,
                             const QDate &expires = QDate());

LicCommandResult sendAlert(const QStringList &words, const LicData &sample, AlertEvent event, const QDate &expires,
                           int timeoutSeconds, const RunDeadline &deadline = RunDeadline());

} // namespace seatwatch
