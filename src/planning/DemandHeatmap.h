#pragma once
// The demand heatmap: weekday x hour-of-day cells over the scope and one or more hosts. Per cell
// the peak in use and its ceiling (with several hosts, per clock hour the sum of each host's
// peak and of their maxima, then the highest hour), the share of covered host time with no
// licence free (each sample's cover split at the hour; the scope keeps whole hours), and the denials
// recorded at the cell's samples, unknown when none was known there. Pure; nothing fails.
#include "planning/ColourScale.h"
#include "planning/HourBuckets.h"

#include <optional>

namespace seatwatch {

struct HeatCell {
    int peak = 0;
    int ceiling = 0;
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    std::optional<qint64> denied;
    bool hasData = false;

    double noneFreeShare() const { return coveredSecs > 0 ? double(noneFreeSecs) / coveredSecs : 0; }
};

class DemandHeatmap {
public:
    enum class Measure { PeakInUse, NoneFreeShare, Denied };
    static constexpr int Days = 7;   // Monday first
    static constexpr int Hours = 24;

    static DemandHeatmap compute(const QVector<HostSeries> &hosts, const PlanningScope &scope);
    // The same from each host's hourly buckets.
    static DemandHeatmap compute(const QVector<HostBuckets> &hosts, const PlanningScope &scope);

    // weekday 1 (Monday) .. 7, hour 0..23
    const HeatCell &cell(int weekday, int hour) const { return m_cells[(weekday - 1) * Hours + hour]; }
    // "Tue 10:00-11:00: peak 25 of 25, no licence free 38% of the time, 4 denied"
    QString hoverText(int weekday, int hour) const;

    // The cell's value for the measure; none without data (or, for denials, when unknown).
    std::optional<double> value(int weekday, int hour, Measure measure) const;
    // The top of the colour scale: the highest value over the cells (1 for the share), at least 1.
    double scaleMax(Measure measure) const;
    Rgb colour(int weekday, int hour, Measure measure) const;

    // One row per cell, Monday 00:00 first: "weekday,hour,peak_in_use,max_licences,
    // no_licence_free_share,denied" (share with three decimals; empty where unknown or no data).
    QString toCsv() const;

    static QString weekdayName(int weekday); // "Mon".."Sun"
    static QString measureName(Measure measure);

private:
    QVector<HeatCell> m_cells = QVector<HeatCell>(Days * Hours);
};

} // namespace seatwatch
