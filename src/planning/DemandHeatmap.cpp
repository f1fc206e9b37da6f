/*
 * Folds the hourly buckets of one or more hosts into a 7 x 24 grid of weekday and hour-of-day
 * cells, then reads the cells back as values, colours, hover text or CSV. Cover, no-free time and
 * denials add straight into the cell of each bucket's start. Peak and ceiling are first summed
 * across hosts per clock hour, and only the busiest such hour per cell is kept. A cell's value for
 * a measure is divided by scaleMax, taken over all cells, before ColourScale turns it into a
 * colour.
 */
#include "planning/DemandHeatmap.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

// The cell of a naive time in seconds since 1970-01-01, a Thursday (Monday first).
int cellIndex(qint64 naiveSecs)
{
    // Since 1970-01-01 was a Thursday, index 3 with Monday as 0, the formula adds 3. For example,
    // 0 seconds gives day 0, row 3, hour 0 and index 72, which cell(4, 0) reads back as Thursday
    // 00:00.
    const qint64 day = naiveSecs / SecsPerDay;
    return int((day + 3) % 7) * DemandHeatmap::Hours + int(naiveSecs % SecsPerDay / SecsPerHour);
}

} // namespace

DemandHeatmap DemandHeatmap::compute(const QVector<HostSeries> &hosts, const PlanningScope &scope)
{
    QVector<HostBuckets> buckets;
    buckets.reserve(hosts.size());
    PlanningScope read = scope;
    for (const HostSeries &series : hosts) {
        read = scope;
        buckets.append({series.host, scopedBuckets(series, read)});
    }
    return compute(buckets, read);
}

DemandHeatmap DemandHeatmap::compute(const QVector<HostBuckets> &hosts, const PlanningScope &scope)
{
    DemandHeatmap map;
    // Per clock hour of the scope: the sum over hosts of each host's peak and maximum.
    struct HourSum {
        int peak = 0;
        int ceiling = 0;
    };
    QHash<qint64, HourSum> hours;
    for (const HostBuckets &host : hosts) {
        for (const HourBucket &b : host.hours) {
            if (!scopeKeepsHour(scope, b))
                continue;
            // Time figures simply add, so a cell holds the total over every host and every
            // matching week in the scope.
            HeatCell &c = map.m_cells[cellIndex(b.startSecs())];
            c.coveredSecs += b.coveredSecs;
            c.noneFreeSecs += b.noneFreeSecs;
            c.hasData = true;
            // The cell's denials stay unknown until some bucket knows its count; known counts then
            // add up, and unknown buckets add nothing.
            if (b.denied)
                c.denied = c.denied.value_or(0) + *b.denied;
            // Keyed by clock hour, so the same hour on different hosts sums into one pool figure
            // before the cell choice below.
            HourSum &h = hours[b.hour];
            h.peak += b.peak;
            h.ceiling += b.ceiling;
        }
    }
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
        // The key counts hours, so multiplying by SecsPerHour gives the hour's start in seconds,
        // which cellIndex expects.
        HeatCell &c = map.m_cells[cellIndex(it.key() * SecsPerHour)];
        // The busiest hour names the cell; of equally busy hours, the highest ceiling.
        if (it->peak > c.peak || (it->peak == c.peak && it->ceiling > c.ceiling)) {
            c.peak = it->peak;
            c.ceiling = it->ceiling;
        }
    }
    return map;
}

QString DemandHeatmap::weekdayName(int weekday)
{
    static const char *const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return QString::fromLatin1(names[std::clamp(weekday, 1, 7) - 1]);
}

QString DemandHeatmap::measureName(Measure measure)
{
    switch (measure) {
    case Measure::PeakInUse:
        return QStringLiteral("peak in use");
    case Measure::NoneFreeShare:
        return QStringLiteral("share of time with no licence free");
    case Measure::Denied:
        return QStringLiteral("denied requests");
    }
    return QString();
}

QString DemandHeatmap::hoverText(int weekday, int hour) const
{
    const QString name = QStringLiteral("%1 %2:00-%3:00")
                             .arg(weekdayName(weekday))
                             .arg(hour, 2, 10, QLatin1Char('0'))
                             .arg(hour + 1, 2, 10, QLatin1Char('0'));
    const HeatCell &c = cell(weekday, hour);
    if (!c.hasData)
        return name + QStringLiteral(": no samples");
    const QString denied = c.denied ? QStringLiteral("%1 denied").arg(*c.denied) : QStringLiteral("denials unknown");
    return QStringLiteral("%1: peak %2 of %3, no licence free %4% of the time, %5")
        .arg(name)
        .arg(c.peak)
        .arg(c.ceiling)
        .arg(std::lround(c.noneFreeShare() * 100))
        .arg(denied);
}

QString DemandHeatmap::toCsv() const
{
    QString out = QStringLiteral("weekday,hour,peak_in_use,max_licences,no_licence_free_share,denied\n");
    // Rows run Monday first and hour 0 first, 168 in all; a cell without data keeps its weekday
    // and hour, followed by four empty fields.
    for (int d = 1; d <= Days; ++d) {
        for (int h = 0; h < Hours; ++h) {
            const HeatCell &c = cell(d, h);
            out += QStringLiteral("%1,%2").arg(weekdayName(d)).arg(h);
            if (c.hasData)
                out += QStringLiteral(",%1,%2,%3,%4")
                           .arg(c.peak)
                           .arg(c.ceiling)
                           .arg(QString::number(c.noneFreeShare(), 'f', 3), c.denied ? QString::number(*c.denied) : QString());
            else
                out += QLatin1String(",,,,");
            out += QLatin1Char('\n');
        }
    }
    return out;
}

std::optional<double> DemandHeatmap::value(int weekday, int hour, Measure measure) const
{
    const HeatCell &c = cell(weekday, hour);
    if (!c.hasData)
        return std::nullopt;
    switch (measure) {
    case Measure::PeakInUse:
        return c.peak;
    case Measure::NoneFreeShare:
        return c.noneFreeShare();
    case Measure::Denied:
        if (!c.denied)
            return std::nullopt;
        return double(*c.denied);
    }
    return std::nullopt;
}

double DemandHeatmap::scaleMax(Measure measure) const
{
    if (measure == Measure::NoneFreeShare)
        return 1;
    // Starting at 1 keeps the divisor at least 1, so an all-zero map colours every cell at the
    // bottom of the scale instead of dividing by zero.
    double top = 1;
    for (int d = 1; d <= Days; ++d)
        for (int h = 0; h < Hours; ++h)
            top = std::max(top, value(d, h, measure).value_or(0));
    return top;
}

Rgb DemandHeatmap::colour(int weekday, int hour, Measure measure) const
{
    const std::optional<double> v = value(weekday, hour, measure);
    if (!v)
        return ColourScale::empty();
    // Each call recomputes scaleMax over all 168 cells.
    return ColourScale::at(*v / scaleMax(measure));
}

} // namespace seatwatch
