#pragma once
// Small hand-made series for the planning tests: a sample is written as "HH:MM" on a day.
#include "planning/PlanningTypes.h"

#include <optional>

namespace seatwatch {

inline PlanningSample planningSample(const QDate &day, const char *hhmm, int inUse, int maxLicences, int available,
                                     std::optional<int> denied = std::nullopt)
{
    PlanningSample s;
    s.takenAt = QDateTime(day, QTime::fromString(QLatin1String(hhmm), QStringLiteral("HH:mm")), Qt::UTC);
    s.inUse = inUse;
    s.maxLicences = maxLicences;
    s.available = available;
    s.deniedSincePrevious = denied;
    return s;
}

inline PlanningScope wholeDays(const QDate &from, const QDate &to, bool workingHoursOnly = false)
{
    PlanningScope scope;
    scope.from = from;
    scope.to = to;
    scope.filter.workingHoursOnly = workingHoursOnly;
    return scope;
}

} // namespace seatwatch
