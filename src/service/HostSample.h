#pragma once
// One licence host's sample, from the report's text to its host folder: the report parsed, the
// sample appended to the day file and the month line under the folder's lock, the alert state
// stepped under the same lock, a report read in part noted once a day. Safe on any thread (it
// touches the host's folder only). A failure leaves no line and comes back as ok = false with
// the reason; what the log should say besides comes back in logLines.
#include "collector/AlertState.h"
#include "collector/LicReportParser.h"
#include "data/CollectorSettings.h"
#include "data/ProgramFolder.h"
#include "data/oxLicenseTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace seatwatch {

struct HostSampleOutcome {
    bool ok = false;
    QString error;
    LicData sample;
    LicReport report;
    AlertDecision alerts;
    QString alertStateError;
    QList<std::pair<QString, QString>> logLines; // kind, text
};

HostSampleOutcome storeHostSample(const ProgramFolder &folder, const CollectorSettings &settings,
                                  const QString &reportText, const QDateTime &now);

} // namespace seatwatch
