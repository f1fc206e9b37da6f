#pragma once
// Whether a report's skipped parts (an unreadable statistics block, an expiry in no known
// form) were already logged for their host on that day, kept in data/getLicData.skipped (one
// "host;YYYY-MM-DD" line per host), since every collector run is a process of its own. Callers
// hold the data lock. The file is replaced durably; a failure leaves it as it was and comes
// back as false + reason, with *logIt true: better a second log line than none.
#include "data/ProgramFolder.h"
#include <QDate>
#include <QString>

namespace seatwatch {

bool claimSkippedLog(const ProgramFolder &programFolder, const QString &host, const QDate &day, bool *logIt,
                     QString *error);

} // namespace seatwatch
