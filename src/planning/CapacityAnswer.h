#pragma once
// The one capacity answer, "buy N by DATE", for a host or the pool of all hosts over a range:
// the size to have (pool sizing, planning/PoolSizing), how many to buy now, and by when more
// are needed at the trend of demand (planning/DemandTrend), with the evidence and a confidence.
//
// - Short now: over the range's last 28 days the hours short a month at the current size
//   exceed the threshold; then buy the difference now (buyBy = the range's last day).
// - Otherwise buyBy is the day the trend line of daily peak demand reaches the current size,
//   less the order lead time (never before the range's last day); buyByEarliest the same for
//   the 95 % band's upper edge. None with fewer than 14 days with samples, a flat or falling
//   trend, or not within 12 months.
// - Confidence: "low" with fewer than 14 days with samples, under half the range's days
//   sampled, or a lower bound; "high" with at least 28 days with samples, 80 % of the range's
//   days sampled and denials known in 90 % of the hours the pool ran out; "medium" otherwise.
// Pure; an empty range gives no answer (hasSamples false).
#include "planning/HourBuckets.h"
#include "planning/PoolSizing.h"

#include <QStringList>

#include <optional>

namespace seatwatch {

struct CapacitySettings {
    double thresholdHoursPerMonth = PoolSizing::DefaultThresholdHoursPerMonth;
    int orderLeadDays = 0;
};

struct CapacityAnswer {
    static constexpr int RecentDays = 28;
    static constexpr int ForecastMonths = 12;

    QString host;          // empty for all hosts
    bool allHosts = false;
    QDate from;
    QDate to;
    bool hasSamples = false;

    int currentSize = 0;
    int suggestedSize = 0;
    bool atLeast = false;
    int buy = 0;
    bool shortNow = false;
    std::optional<QDate> buyBy;
    std::optional<QDate> buyByEarliest;
    std::optional<QDate> demandReaches; // the trend line's day, before the lead time
    double hoursShortPerMonth = 0; // at the current size, over the whole range
    double suggestedHoursShortPerMonth = 0;
    int peakDemand = 0;
    int daysShortRecently = 0;     // days of the last 28 with demand above the current size
    int daysSampledRecently = 0;
    double recentHoursShortPerMonth = 0;
    QString confidence;

    int daysWithSamples = 0;
    double coveredHours = 0;
    int samples = 0;
    double denialsKnownShare = 1; // of the hours the pool ran out in; 1 when it never did
    QStringList staleHosts;
    QString trendNote; // why there is no date, or empty
    QVector<PoolSizeRow> sizes;
    PoolSizing sizing; // the range's whole sizing, its sentence and footnote, for the views that show it

    static CapacityAnswer compute(const QVector<HourBucket> &hours, const PlanningScope &scope,
                                  const CapacitySettings &settings, std::optional<int> currentSize = std::nullopt);

    // "Buy 4 more now: ...", "Enough now: ...", "At least 26: ..."
    QString sentence() const;
    // What the answer rests on and what it cannot see, one sentence each.
    QString note() const;
};

} // namespace seatwatch
