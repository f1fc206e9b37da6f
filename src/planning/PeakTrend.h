#pragma once
// Trend and forecast: the daily peaks in the scope, the 95th percentile of the daily peaks in a
// sliding 7-day window, a least-squares line through the daily peaks (days the filter leaves
// empty, weekends with working hours only, are simply absent) and the day that line reaches the
// ceiling. Fewer than 14 days of data give no line and a note saying why; so does a falling
// trend or one that stays under the ceiling for 12 months. Pure; nothing fails.
#include "planning/HourBuckets.h"

#include <optional>

namespace seatwatch {

struct DailyPeak {
    QDate day;
    int peak = 0;
    int ceiling = 0;    // the highest number of licences offered that day
    int p95Window = 0;  // P95 of the daily peaks of this day and the six before it
};

class PeakTrend {
public:
    static constexpr int MinDaysForTrend = 14;
    static constexpr int ForecastMonths = 12;

    static PeakTrend compute(const HostSeries &series, const PlanningScope &scope);
    // The same from the host's hourly buckets.
    static PeakTrend compute(const QVector<HourBucket> &hours, const PlanningScope &scope);

    const QVector<DailyPeak> &days() const { return m_days; }
    int ceiling() const { return m_ceiling; } // the size at the scope's last sample
    bool hasTrend() const { return m_hasTrend; }
    double slopePerDay() const { return m_slope; }
    // The line's value on a day (days counted from the first daily peak).
    double trendAt(const QDate &day) const;
    std::optional<QDate> reachesCeiling() const { return m_reaches; }
    // "reaches the ceiling of 30 on 2026-03-14", "not within 12 months", "the trend is falling" or
    // why there is no trend.
    QString note() const { return m_note; }
    // day,daily_peak,p95_7_days,trend,ceiling per line, LF-ended; trend empty without a line.
    QString toCsv() const;

private:
    QVector<DailyPeak> m_days;
    int m_ceiling = 0;
    bool m_hasTrend = false;
    double m_intercept = 0;
    double m_slope = 0;
    std::optional<QDate> m_reaches;
    QString m_note;
};

} // namespace seatwatch
