#pragma once
// One host's samples gathered per clock hour: everything the heatmap, pool sizing and trend
// read, so that a year of samples becomes 8,760 small rows the archive can keep. Each sample's
// cover (src/data/SampleCoverage) is split at the hour boundaries into the hours it reaches;
// its denials, its count and its in-use figure as a sample taken belong to the hour it was
// taken in. A scope keeps or drops whole hours: with working hours on, the hours whose start
// lies inside them (working hours that begin or end inside an hour are clipped from the
// samples instead). Pure; nothing fails: no samples give no buckets.
#include "planning/PlanningTypes.h"

#include <optional>

namespace seatwatch {

constexpr qint64 SecsPerHour = 3600;

// The time covered at one level of demand within an hour, and the denials recorded at the
// samples of that demand taken in it.
struct DemandShare {
    int demand = 0;
    qint64 secs = 0;
    std::optional<qint64> denied;

    bool operator==(const DemandShare &o) const { return demand == o.demand && secs == o.secs && denied == o.denied; }
};

struct HourBucket {
    qint64 hour = 0;    // naive seconds since 1970 / 3600
    int peak = 0;       // the highest in use during the hour: samples covering it or taken in it
    int ceiling = 0;    // the highest maximum during the hour, likewise
    int samples = 0;    // samples taken in the hour
    int samplesWithDenials = 0;
    int takenPeak = 0;  // the highest in use among the samples taken in it (0 without any)
    int takenCeiling = 0;
    int lastMaxLicences = 0; // the maximum at the last sample taken in it (0 without any)
    int lowAvailable = 0;    // the fewest free during the hour: samples covering it or taken in it
    int takenLowAvailable = 0; // the fewest free among the samples taken in it (0 without any)
    qint64 sumInUse = 0;       // the in-use figures of the samples taken in it, added
    QDateTime peakAt;          // the first sample taken in it that reached takenPeak (invalid without any)
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    std::optional<qint64> denied; // at the samples taken in it; unknown when none knew
    QVector<DemandShare> demand;  // ascending demand

    qint64 startSecs() const { return hour * SecsPerHour; }
    QDate day() const;
    bool operator==(const HourBucket &o) const;
};

struct HostBuckets {
    QString host;
    QVector<HourBucket> hours; // ascending, one bucket per hour
};

// The buckets of the series' samples, ascending. With a clip, only the covered time inside it
// counts and only the samples taken inside it, for working hours that begin or end inside an
// hour.
QVector<HourBucket> hourBuckets(const HostSeries &series, const HoursFilter *clip = nullptr);

// The buckets a scope's figures read from a series, and the scope to read them with: clipped
// to working hours (and read with days only) when those do not keep whole hours.
QVector<HourBucket> scopedBuckets(const HostSeries &series, PlanningScope &scope);

// Adds a bucket of the same hour and host (gathered from other samples) to `into`.
void mergeBucket(HourBucket &into, const HourBucket &from);

// Buckets of one host from several sources, merged by hour, ascending.
QVector<HourBucket> mergedBuckets(QVector<HourBucket> buckets);

// Whether the scope keeps the hour.
bool scopeKeepsHour(const PlanningScope &scope, const HourBucket &bucket);

// The demand column as the archive keeps it, "demand:secs:denied" joined by blanks, denied
// empty when unknown, and back; false for a text that is not one.
QString demandText(const QVector<DemandShare> &demand);
bool parseDemandText(const QString &text, QVector<DemandShare> &demand);

} // namespace seatwatch
