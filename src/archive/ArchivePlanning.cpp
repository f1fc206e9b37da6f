#include "archive/ArchivePlanning.h"

#include <algorithm>
#include <limits>

namespace seatwatch {

HostSeries planningSeries(const QString &host, const QVector<UsagePoint> &points)
{
    HostSeries series;
    series.host = host;
    series.samples.reserve(points.size());
    for (const UsagePoint &p : points) {
        PlanningSample s;
        s.takenAt = p.start;
        s.inUse = p.inUse;
        s.maxLicences = p.maxLicences;
        s.available = p.minAvailable;
        if (p.denied) // a licence server's running total fits an int long before it matters
            s.deniedSincePrevious = int(std::min<qint64>(*p.denied, std::numeric_limits<int>::max()));
        series.samples.append(s);
    }
    return series;
}

} // namespace seatwatch
