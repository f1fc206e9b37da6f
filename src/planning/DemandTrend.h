#pragma once
// The trend of demand: each day's peak demand (in use plus the denials reported with a sample)
// from a scope's hourly buckets, and a least-squares line through them with its 95 % prediction
// band, so "by when" can be answered for a pool that is already full: in-use peaks can never
// pass the pool, demand can. Days without samples are absent, not zero. Needs
// MinDaysForTrend days with samples; the line says when it, or the band's upper edge, first
// reaches a size. Pure; nothing fails.
#include "planning/HourBuckets.h"

#include <optional>

namespace seatwatch {

struct DailyDemand {
    QDate day;
    int peakDemand = 0;
};

class DemandTrend {
public:
    static constexpr int MinDaysForTrend = 14;

    static DemandTrend compute(const QVector<HourBucket> &hours, const PlanningScope &scope);

    const QVector<DailyDemand> &days() const { return m_days; }
    bool hasLine() const { return m_hasLine; }
    double slopePerDay() const { return m_slope; }
    // The line, and the band's upper edge, on a day.
    double lineAt(const QDate &day) const;
    double upperAt(const QDate &day) const;
    // The first day from `from` to `until` on which the line (or the band's upper edge) reaches
    // `size`; unset when it does not, or without a line.
    std::optional<QDate> lineReaches(int size, const QDate &from, const QDate &until) const
    {
        return firstDay(size, from, until, false);
    }
    std::optional<QDate> bandReaches(int size, const QDate &from, const QDate &until) const
    {
        return firstDay(size, from, until, true);
    }

private:
    double x(const QDate &day) const;
    std::optional<QDate> firstDay(int size, const QDate &from, const QDate &until, bool band) const;

    QVector<DailyDemand> m_days;
    bool m_hasLine = false;
    QDate m_origin;
    double m_intercept = 0;
    double m_slope = 0;
    double m_meanX = 0;
    double m_sxx = 0;
    double m_residualSd = 0;
    double m_t = 0; // Student's t at 97.5 % for the line's degrees of freedom
};

} // namespace seatwatch
