#pragma once
// The simulated licence server's first start, kept in data/getLicData.simulated
// ("started=YYYY-MM-DDTHH:MM:SS") so that successive simulated runs continue its running totals.
// The kept start only moves back (a backfill reaching earlier days). Failures: false + reason;
// the file is replaced durably, so a failure leaves it as it was.
#include "data/ProgramFolder.h"
#include <QDateTime>
#include <QString>

namespace seatwatch {

// *start becomes the kept start, or latestStart when none is kept or it is later; nothing is written.
bool simulatedServerStart(const ProgramFolder &programFolder, const QDateTime &latestStart, QDateTime *start,
                          QString *error);

// *start becomes the kept start, or latestStart when none is kept or it is later (then kept).
bool keepSimulatedServerStart(const ProgramFolder &programFolder, const QDateTime &latestStart, QDateTime *start,
                              QString *error);

} // namespace seatwatch
