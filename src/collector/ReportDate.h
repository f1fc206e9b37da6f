#pragma once
// Dates and times as licence reports write them: "MM/DD/YYYY", "YYYY-MM-DD" and
// "[weekday] Mon DD YYYY" (a weekday, a comma after the day and a time of day "HH:MM[:SS]"
// before or after the year are tolerated). Nothing here fails loudly: text in no known form,
// or naming a day that does not exist, gives an invalid result and nothing else.
#include <QDate>
#include <QDateTime>
#include <QStringView>

namespace seatwatch {

// One calendar day in one of the three forms, with nothing after it.
QDate readReportDate(QStringView text);

// A day in one of the three forms, optionally with a time of day; timeGiven tells whether it
// had one (without one the time is midnight).
QDateTime readReportDateTime(QStringView text, bool *timeGiven = nullptr);

} // namespace seatwatch
