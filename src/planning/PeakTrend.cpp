/*
 * Collects each day's highest in-use figure among samples taken in kept hours, a rolling 7-day P95
 * of those peaks, and a least-squares line. The line's crossing of the pool size at the last kept
 * sample gives the forecast. The series overload builds buckets through scopedBuckets on a copy of
 * the scope and passes both to the bucket overload. Every path sets the note to one reason, and
 * reachesCeiling is set only when the crossing falls within the horizon.
 */
#include "planning/PeakTrend.h"

#include "data/Percentile.h"

#include <QMap>

#include <cmath>

namespace seatwatch {

PeakTrend PeakTrend::compute(const HostSeries &series, const PlanningScope &scope)
{
    // This is a copy because scopedBuckets may clear the filter, and the buckets must be read with
    // the scope it returns.
    PlanningScope read = scope;
    const QVector<HourBucket> hours = scopedBuckets(series, read);
    return compute(hours, read);
}

PeakTrend PeakTrend::compute(const QVector<HourBucket> &hours, const PlanningScope &scope)
{
    PeakTrend t;
    QMap<QDate, DailyPeak> byDay;
    for (const HourBucket &b : hours) {
        // The day's peak is what its samples saw (those taken in the hours the scope keeps).
        if (b.samples == 0 || !scopeKeepsHour(scope, b))
            continue;
        DailyPeak &d = byDay[b.day()];
        d.day = b.day();
        d.peak = std::max(d.peak, b.takenPeak);
        d.ceiling = std::max(d.ceiling, b.takenCeiling);
        // With the hours ascending, the last kept bucket with samples sets this, giving the size
        // at the scope's last sample.
        t.m_ceiling = b.lastMaxLicences;
    }
    t.m_days = byDay.values().toVector();
    for (qsizetype i = 0; i < t.m_days.size(); ++i) {
        QVector<int> window;
        // This walks back while the earlier day is under 7 calendar days before. Missing days
        // shrink the window: with days 1, 2 and 9, day 9's window is itself alone.
        for (qsizetype j = i; j >= 0 && t.m_days[j].day.daysTo(t.m_days[i].day) < 7; --j)
            window.append(t.m_days[j].peak);
        t.m_days[i].p95Window = nearestRankPercentile(window, 95);
    }

    const qsizetype n = t.m_days.size();
    if (n < MinDaysForTrend) {
        // For example, one day reads "1 day of data" and five days read "5 days of data".
        t.m_note = QStringLiteral("no forecast: %1 of data, at least %2 days are needed for a trend")
                       .arg(n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n))
                       .arg(MinDaysForTrend);
        return t;
    }
    const QDate first = t.m_days.first().day;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const DailyPeak &d : t.m_days) {
        const double x = first.daysTo(d.day);
        sx += x;
        sy += d.peak;
        sxx += x * x;
        sxy += x * d.peak;
    }
    // n >= 14 distinct days, so the x values are never all equal.
    t.m_slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    t.m_intercept = (sy - t.m_slope * sx) / n;
    t.m_hasTrend = true;

    const QDate last = t.m_days.last().day;
    const QDate horizon = last.addMonths(ForecastMonths);
    // A falling line that is still at or above the ceiling on the last day started there too, so
    // it continues and is reported as reaching on the first day.
    if (t.m_slope < 0 && t.trendAt(last) < t.m_ceiling) {
        t.m_note = QStringLiteral("the trend is falling");
        return t;
    }
    QDate reaches;
    if (t.m_intercept >= t.m_ceiling) {
        reaches = first;
    } else if (t.m_slope > 0) {
        // For example, intercept 20, slope 0.5 and ceiling 30 give x = 20, so it reaches 20 days
        // after the first day. The small epsilon keeps an x that is an integer but for rounding
        // from moving up a day.
        const double x = (t.m_ceiling - t.m_intercept) / t.m_slope;
        // The first whole day on which the line is at or above the ceiling.
        reaches = first.addDays(qint64(std::ceil(x - 1e-9)));
    }
    // A flat line below the ceiling leaves reaches invalid and lands here.
    if (!reaches.isValid() || reaches > horizon) {
        t.m_note = QStringLiteral("not within 12 months");
        return t;
    }
    t.m_reaches = reaches;
    t.m_note = QStringLiteral("reaches the ceiling of %1 on %2")
                   .arg(t.m_ceiling)
                   .arg(reaches.toString(QStringLiteral("yyyy-MM-dd")));
    return t;
}

QString PeakTrend::toCsv() const
{
    QString out = QStringLiteral("day,daily_peak,p95_7_days,trend,ceiling\n");
    for (const DailyPeak &d : m_days)
        out += QStringLiteral("%1,%2,%3,%4,%5\n")
                   .arg(d.day.toString(QStringLiteral("yyyy-MM-dd")))
                   .arg(d.peak)
                   .arg(d.p95Window)
                   .arg(m_hasTrend ? QString::number(trendAt(d.day), 'f', 2) : QString())
                   .arg(d.ceiling);
    return out;
}

double PeakTrend::trendAt(const QDate &day) const
{
    if (!m_hasTrend || m_days.isEmpty())
        return 0;
    // Without a trend this returns 0; toCsv leaves the column empty in that case instead.
    return m_intercept + m_slope * m_days.first().day.daysTo(day);
}

} // namespace seatwatch
