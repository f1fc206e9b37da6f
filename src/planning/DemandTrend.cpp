/*
 * Builds each kept day's peak demand from hourly buckets and fits an ordinary least-squares line
 * through those peaks, with x counted in days from the first such day. compute is the only place
 * the fields are filled. lineAt, upperAt and the reach queries then read the stored intercept,
 * slope, mean x, sum of squares, residual spread and t. The reach queries return nothing until a
 * line was fitted, and they scan day by day.
 */
#include "planning/DemandTrend.h"

#include <QMap>

#include <cmath>

namespace seatwatch {

namespace {

// Student's t at 97.5 % by the Cornish-Fisher expansion around the normal 1.96: within 0.002
// of the table from 12 degrees of freedom on, which the trend's 14 days guarantee.
double studentT975(int df)
{
    const double z = 1.959963984540054;
    const double n = df;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z;
    return z + (z3 + z) / (4 * n) + (5 * z5 + 16 * z3 + 3 * z) / (96 * n * n)
        + (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * n * n * n);
}

// The highest demand of a bucket: any level a sample of it reached, or its peak in use.
int bucketDemand(const HourBucket &b)
{
    // Starting from takenPeak means a bucket whose demand list is empty still counts its in-use
    // peak.
    int demand = b.takenPeak;
    for (const DemandShare &d : b.demand)
        demand = std::max(demand, d.demand);
    return demand;
}

} // namespace

DemandTrend DemandTrend::compute(const QVector<HourBucket> &hours, const PlanningScope &scope)
{
    DemandTrend t;
    // A QMap keyed by date keeps the days ascending, so m_days comes out in date order and first()
    // is the earliest day; operator[] inserts 0 for a new day.
    QMap<QDate, int> peaks;
    for (const HourBucket &b : hours) {
        // Hours only reached by covers are skipped, so a day exists here only when a sample was
        // taken in one of its kept hours.
        if (b.samples == 0 || !scopeKeepsHour(scope, b))
            continue;
        int &peak = peaks[b.day()];
        peak = std::max(peak, bucketDemand(b));
    }
    for (auto it = peaks.cbegin(); it != peaks.cend(); ++it)
        t.m_days.append({it.key(), it.value()});
    const int n = int(t.m_days.size());
    // Below the minimum, m_hasLine stays false while days() still returns the daily peaks.
    if (n < MinDaysForTrend)
        return t;
    // x is days from the first day, so dates on the 1st, 2nd and 4th of a month give x = 0, 1 and
    // 3.
    t.m_origin = t.m_days.first().day;
    double sumX = 0, sumY = 0;
    for (const DailyDemand &d : std::as_const(t.m_days)) {
        sumX += t.x(d.day);
        sumY += d.peakDemand;
    }
    t.m_meanX = sumX / n;
    const double meanY = sumY / n;
    double sxy = 0;
    for (const DailyDemand &d : std::as_const(t.m_days)) {
        const double dx = t.x(d.day) - t.m_meanX;
        t.m_sxx += dx * dx;
        sxy += dx * (d.peakDemand - meanY);
    }
    // The days are distinct dates and there are at least 14 of them, so the x values differ and
    // m_sxx is above zero.
    t.m_slope = sxy / t.m_sxx;
    t.m_intercept = meanY - t.m_slope * t.m_meanX;
    double sse = 0;
    for (const DailyDemand &d : std::as_const(t.m_days)) {
        const double r = d.peakDemand - (t.m_intercept + t.m_slope * t.x(d.day));
        sse += r * r;
    }
    // Two parameters are fitted, leaving n - 2 degrees of freedom; with n at least 14 this divides
    // by at least 12.
    t.m_residualSd = std::sqrt(sse / (n - 2));
    t.m_t = studentT975(n - 2);
    t.m_hasLine = true;
    return t;
}

double DemandTrend::x(const QDate &day) const
{
    return double(m_origin.daysTo(day));
}

double DemandTrend::lineAt(const QDate &day) const
{
    return m_intercept + m_slope * x(day);
}

double DemandTrend::upperAt(const QDate &day) const
{
    const int n = int(m_days.size());
    const double dx = x(day) - m_meanX;
    // This is the prediction interval for one new day, widening away from the mean x. With n = 14
    // at dx = 0, the factor is sqrt(1 + 1/14), about 1.035.
    return lineAt(day) + m_t * m_residualSd * std::sqrt(1 + 1.0 / n + dx * dx / m_sxx);
}

std::optional<QDate> DemandTrend::firstDay(int size, const QDate &from, const QDate &until, bool band) const
{
    if (!m_hasLine)
        return std::nullopt;
    // Both ends are inclusive; when `from` is after `until`, the loop never runs and the result is
    // unset.
    for (QDate day = from; day <= until; day = day.addDays(1))
        if ((band ? upperAt(day) : lineAt(day)) >= size)
            return day;
    return std::nullopt;
}

} // namespace seatwatch
