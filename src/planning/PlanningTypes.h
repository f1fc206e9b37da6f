#pragma once
// The plain inputs of the planning figures, so the archive, the explorer and the tests feed them
// alike: one host's samples in time order (naive Qt::UTC times, as the archive keeps them), the
// users' figures, and the scope (a range of whole days and the working-hours filter). Nothing
// here fails; samples outside the scope are simply not counted.
#include "data/UserHours.h"
#include "data/WorkingHours.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <algorithm>
#include <optional>

namespace seatwatch {

struct PlanningSample {
    QDateTime takenAt; // naive, Qt::UTC
    int inUse = 0;
    int maxLicences = 0;
    int available = 0;
    std::optional<int> deniedSincePrevious; // unknown when the licence server did not say

    bool noneFree() const { return available <= 0; }
    // Demand at this sample: in use plus the denials since the previous one, where known, the
    // denials capped at the pool's size. A denial is a refused request, not a person: one user
    // retrying every minute is counted each time, and a pool of N cannot turn away more than N
    // extra users' worth of work in one period. Always at least the number in use.
    int demand() const
    {
        const int denied = deniedSincePrevious.value_or(0);
        return inUse + std::clamp(denied, 0, std::max(0, maxLicences));
    }
};

struct HostSeries {
    QString host;
    QVector<PlanningSample> samples; // ascending takenAt
    // Set for a pooled series ("All hosts"): each sample is a bucket of this length and stands
    // for exactly that, whatever the gaps between buckets.
    qint64 periodSecs = 0;
};

constexpr qint64 SecsPerDay = 24 * 60 * 60;

// The naive seconds (as Qt::UTC QDateTime counts them) at the start of a day, by arithmetic.
inline qint64 daySecs(const QDate &day)
{
    return (day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * SecsPerDay;
}

struct PlanningScope {
    QDate from; // first day counted
    QDate to;   // last day counted (inclusive)
    HoursFilter filter;

    qint64 firstSecs() const { return daySecs(from); }
    qint64 endSecs() const { return daySecs(to) + SecsPerDay; }
    bool coversSecs(qint64 naiveSecs) const
    {
        return naiveSecs >= firstSecs() && naiveSecs < endSecs() && filter.containsSecs(naiveSecs);
    }
    bool covers(const QDateTime &time) const { return coversSecs(time.toSecsSinceEpoch()); }
    int days() const { return from.isValid() && to.isValid() ? int(from.daysTo(to)) + 1 : 0; }
};

// The seconds each sample of the series stands for (src/data/SampleCoverage's rule; a pooled
// series' bucket length) before any clipping to the scope.
QVector<qint64> seriesCover(const HostSeries &series);

// The seconds of the sample at takenAt covering secs that lie in the scope: inside its days and,
// with the filter on, inside working hours.
qint64 coverInScope(const PlanningScope &scope, qint64 takenAtSecs, qint64 secs);
inline qint64 coverInScope(const PlanningScope &scope, const QDateTime &takenAt, qint64 secs)
{
    return coverInScope(scope, takenAt.toSecsSinceEpoch(), secs);
}

// The part of a series the scope needs: its samples in the scope's days, with the last one
// before (its cover may reach into the first day) and the first one after (it ends the last
// sample's cover). The host's sampling period is then the period of those samples.
HostSeries sliceForScope(const HostSeries &series, const PlanningScope &scope);

// Formats a number of hours with one decimal, as every planning sentence shows them ("0.6").
QString hoursText(double hours);

} // namespace seatwatch
