#pragma once
// Pool sizing: for pool sizes around the current one, the hours in the scope when demand exceeded
// the size (someone would have been refused), the days affected and the denials recorded meanwhile, and the smallest size
// that keeps the hours short a month at most a threshold. Demand at a sample is in use plus the
// denials since the previous sample where known, counted at that sample only, for the time it
// covers (src/data/SampleCoverage), read from the hourly buckets the scope keeps
// (planning/HourBuckets).
//
// "A month" is 30.44 days with samples, not of the range: the same samples give the same answer
// whatever range holds them. The suggestion is never below the highest number in use seen, and
// where the pool ran out in hours whose denials are unknown (days imported from day files) it is
// at least the current size plus one and marked as a lower bound: the demand that was turned
// away cannot be seen. Pure; an empty scope gives an empty table and says so in the sentence.
#include "planning/HourBuckets.h"

#include <optional>

namespace seatwatch {

struct PoolSizeRow {
    int size = 0;
    bool current = false;   // the pool's size at the scope's last sample
    bool suggested = false; // the smallest size at most the threshold (or the lower bound)
    double hoursShort = 0;  // covered hours with demand > size
    double hoursShortPerMonth = 0;
    double hoursNoneFree = 0; // covered hours with demand >= size: served, but none free
    int daysAffected = 0;
    std::optional<qint64> denied; // denials recorded while demand > size; unknown without any known
};

class PoolSizing {
public:
    static constexpr double DefaultThresholdHoursPerMonth = 1.0;
    static constexpr int SizesEachSide = 10;
    // Sizes past the larger of the suggestion and the peak demand the table shows.
    static constexpr int SizesPastTheAnswer = 2;

    static PoolSizing compute(const HostSeries &series, const PlanningScope &scope,
                              double thresholdHoursPerMonth = DefaultThresholdHoursPerMonth);
    // The same from the host's hourly buckets.
    // currentSize: the pool's size when the caller knows it better than the last bucket (all
    // hosts: the sum of each host's latest maximum).
    static PoolSizing compute(const QVector<HourBucket> &hours, const PlanningScope &scope,
                              double thresholdHoursPerMonth = DefaultThresholdHoursPerMonth,
                              std::optional<int> currentSize = std::nullopt);

    const QVector<PoolSizeRow> &rows() const { return m_rows; }
    int currentSize() const { return m_currentSize; }
    std::optional<int> suggestedSize() const { return m_suggested; }
    // The suggestion is a lower bound: the pool ran out while denials were unknown.
    bool atLeast() const { return m_atLeast; }
    int peakInUse() const { return m_peakInUse; }
    int peakDemand() const { return m_peakDemand; }
    int daysWithSamples() const { return m_daysWithSamples; }
    double thresholdHoursPerMonth() const { return m_threshold; }
    // "With 28 licences you would have been short 0.6 h a month over this range."
    QString sentence() const;
    // Whether the demand included denials: known for all, some or none of the samples.
    QString footnote() const;
    // The table: "pool_size,current,suggested,hours_short,hours_short_per_month,days_affected,
    // denied" (hours with two decimals, yes/no flags, denied empty when unknown).
    QString toCsv() const;

private:
    QVector<PoolSizeRow> m_rows;
    int m_currentSize = 0;
    std::optional<int> m_suggested;
    bool m_atLeast = false;
    int m_peakInUse = 0;
    int m_peakDemand = 0;
    int m_daysWithSamples = 0;
    double m_threshold = DefaultThresholdHoursPerMonth;
    int m_samples = 0;
    int m_samplesWithDenials = 0;
};

} // namespace seatwatch
