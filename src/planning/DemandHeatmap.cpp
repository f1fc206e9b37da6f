#include "planning/DemandHeatmap.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

constexpr qint64 SecsPerHour = 3600;

int cellIndex(const QDateTime &time)
{
    return (time.date().dayOfWeek() - 1) * DemandHeatmap::Hours + time.time().hour();
}

} // namespace

DemandHeatmap DemandHeatmap::compute(const QVector<HostSeries> &hosts, const PlanningScope &scope)
{
    DemandHeatmap map;
    // Per clock hour (hours since the epoch): the sum over hosts of each host's peak and maximum.
    struct HourSum {
        int peak = 0;
        int ceiling = 0;
    };
    QHash<qint64, HourSum> hours;
    for (const HostSeries &series : hosts) {
        const QVector<qint64> cover = seriesCover(series);
        QHash<qint64, HourSum> hostHours;
        const auto holdPeak = [&hostHours](qint64 hour, const PlanningSample &s) {
            HourSum &h = hostHours[hour];
            h.peak = std::max(h.peak, s.inUse);
            h.ceiling = std::max(h.ceiling, s.maxLicences);
        };
        for (qsizetype i = 0; i < series.samples.size(); ++i) {
            const PlanningSample &s = series.samples[i];
            // The cover, piece by piece at the hour boundaries, each piece in its own cell.
            qint64 at = s.takenAt.toSecsSinceEpoch();
            const qint64 end = at + cover[i];
            while (at < end) {
                const qint64 pieceEnd = std::min(end, (at / SecsPerHour + 1) * SecsPerHour);
                const QDateTime pieceStart = QDateTime::fromSecsSinceEpoch(at, Qt::UTC);
                const qint64 secs = coverInScope(scope, pieceStart, pieceEnd - at);
                if (secs > 0) {
                    HeatCell &c = map.m_cells[cellIndex(pieceStart)];
                    c.coveredSecs += secs;
                    if (s.noneFree())
                        c.noneFreeSecs += secs;
                    c.hasData = true;
                    holdPeak(at / SecsPerHour, s); // the hour's peak is what was in use during it
                }
                at = pieceEnd;
            }
            if (!scope.covers(s.takenAt))
                continue;
            HeatCell &c = map.m_cells[cellIndex(s.takenAt)];
            c.hasData = true;
            if (s.deniedSincePrevious)
                c.denied = c.denied.value_or(0) + *s.deniedSincePrevious;
            holdPeak(s.takenAt.toSecsSinceEpoch() / SecsPerHour, s);
        }
        for (auto it = hostHours.cbegin(); it != hostHours.cend(); ++it) {
            HourSum &sum = hours[it.key()];
            sum.peak += it->peak;
            sum.ceiling += it->ceiling;
        }
    }
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
        HeatCell &c = map.m_cells[cellIndex(QDateTime::fromSecsSinceEpoch(it.key() * SecsPerHour, Qt::UTC))];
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
