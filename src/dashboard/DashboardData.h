#pragma once
// Reads the dashboard's values (DashboardModel) from an archive open for reading. The state of
// a host is cheap (its latest day's samples); the figures read the hourly rows of the last 90
// days, so a service computes them in the background, not per request. A failure is false plus
// the archive's reason; a host or range without samples is no failure: its values stay empty.
#include "dashboard/DashboardModel.h"

namespace seatwatch {

class SampleArchive;

class DashboardData {
public:
    // The range of the capacity answer and the heatmap, as getLicData --advise takes by default.
    static constexpr int FigureDays = 90;
    static constexpr int RecentDays = 30;

    // Fills what the archive knows of status.host: its latest sample and that day's samples,
    // and the licences' earliest expiry. The rest of status is left as the caller set it.
    static bool readStatus(SampleArchive &archive, DashboardHost &status, QString *error);

    // The figures of host (empty: the pool of every host) for the FigureDays days to `to`.
    static bool readFigures(SampleArchive &archive, const QString &host, const QDate &to,
                            const CapacitySettings &settings, HostFigures &figures, QString *error);
};

} // namespace seatwatch
