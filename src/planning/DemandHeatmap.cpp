#include "planning/DemandHeatmap.h"

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

constexpr qint64 SecsPerHour = 3600;

// The cell of a naive time in seconds since 1970-01-01, a Thursday (Monday first).
int cellIndex(qint64 naiveSecs)
{
    const qint64 day = naiveSecs / SecsPerDay;
    return int((day + 3) % 7) * DemandHeatmap::Hours + int(naiveSecs % SecsPerDay / SecsPerHour);
}

} // namespace

DemandHeatmap DemandHeatmap::compute(const QVector<HostSeries> &hosts, const PlanningScope &scope)
{
    DemandHeatmap map;
    // Per clock hour of the scope: the sum over hosts of each host's peak and maximum.
    struct HourSum {
        int peak = 0;
        int ceiling = 0;
    };
    const qint64 firstHour = scope.firstSecs() / SecsPerHour;
    const qsizetype hourCount = std::max(0, scope.days()) * qsizetype(Hours);
    QVector<HourSum> hours(hourCount);
    for (const HostSeries &series : hosts) {
        const QVector<qint64> cover = seriesCover(series);
        QVector<HourSum> hostHours(hourCount);
        // Only asked for times in the scope.
        const auto holdPeak = [&hostHours, firstHour](qint64 hour, const PlanningSample &s) {
            HourSum &h = hostHours[hour - firstHour];
            h.peak = std::max(h.peak, s.inUse);
            h.ceiling = std::max(h.ceiling, s.maxLicences);
        };
        for (qsizetype i = 0; i < series.samples.size(); ++i) {
            const PlanningSample &s = series.samples[i];
            // The cover, piece by piece at the hour boundaries, each piece in its own cell.
            const qint64 takenAt = s.takenAt.toSecsSinceEpoch();
            qint64 at = takenAt;
            const qint64 end = at + cover[i];
            while (at < end) {
                const qint64 pieceEnd = std::min(end, (at / SecsPerHour + 1) * SecsPerHour);
                const qint64 secs = coverInScope(scope, at, pieceEnd - at);
                if (secs > 0) {
                    HeatCell &c = map.m_cells[cellIndex(at)];
                    c.coveredSecs += secs;
                    if (s.noneFree())
                        c.noneFreeSecs += secs;
                    c.hasData = true;
                    holdPeak(at / SecsPerHour, s); // the hour's peak is what was in use during it
                }
                at = pieceEnd;
            }
            if (!scope.coversSecs(takenAt))
                continue;
            HeatCell &c = map.m_cells[cellIndex(takenAt)];
            c.hasData = true;
            if (s.deniedSincePrevious)
                c.denied = c.denied.value_or(0) + *s.deniedSincePrevious;
            holdPeak(takenAt / SecsPerHour, s);
        }
        for (qsizetype h = 0; h < hourCount; ++h) {
            hours[h].peak += hostHours[h].peak;
            hours[h].ceiling += hostHours[h].ceiling;
        }
    }
    for (qsizetype h = 0; h < hourCount; ++h) {
        HeatCell &c = map.m_cells[cellIndex((firstHour + h) * SecsPerHour)];
        // The busiest hour names the cell; of equally busy hours, the highest ceiling.
        if (hours[h].peak > c.peak || (hours[h].peak == c.peak && hours[h].ceiling > c.ceiling)) {
            c.peak = hours[h].peak;
            c.ceiling = hours[h].ceiling;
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
    return ColourScale::at(*v / scaleMax(measure));
}

} // namespace seatwatch
