#pragma once
// The monthly capacity report's figures for one host, or for all hosts together: the month's
// peak and when it came, the P95 of the daily peaks, the hours with no licence free, the denials
// (unknown when none was known), the pool-sizing sentence and its suggested size, the forecast
// and the top 10 users, plus the daily peaks and the heatmap the HTML draws. Built from plain
// series by the planning classes; nothing fails, an empty month gives zeros and says so.
#include "data/UserHours.h"
#include "planning/DemandHeatmap.h"
#include "planning/PeakTrend.h"
#include "planning/PlanningTypes.h"

#include <optional>

namespace seatwatch {

struct CapacitySection {
    QString host;
    QDate month; // its first day
    int samples = 0;
    int maxLicences = 0;
    int peakInUse = 0;
    QDateTime peakAt; // the first sample at the peak; invalid without samples
    int p95DailyPeak = 0;
    double hoursNoLicenceFree = 0;
    std::optional<qint64> denied;
    std::optional<int> suggestedPoolSize;
    QString poolSizingLine;
    QString poolSizingFootnote;
    std::optional<QDate> forecastDate;
    QString forecastNote;
    std::optional<QVector<UserHours>> topUsers; // most first; unknown without user figures
    QVector<DailyPeak> dailyPeaks;
    PeakTrend trend;
    DemandHeatmap heatmap;

    QString monthText() const { return month.toString(QStringLiteral("yyyy-MM")); }
};

class CapacityReport {
public:
    static constexpr int TopUsers = 10;
    // All hosts are summed per minute at least; PoolSum widens it to the slowest host's period.
    static constexpr qint64 PoolGranularitySecs = 60;

    // One host's section; users are its users' figures for the month, or none when unknown.
    static CapacitySection section(const HostSeries &series, const QDate &month,
                                   const std::optional<QVector<UserTime>> &users);
    // All hosts as one pool (src/planning/PoolSum at the hosts' sampling period); a user's hours
    // on several hosts add up.
    static CapacitySection allHosts(const QVector<HostSeries> &hosts, const QDate &month,
                                    const std::optional<QVector<UserTime>> &users);

    // The month's scope: its first to its last day, every hour.
    static PlanningScope monthScope(const QDate &month);
};

} // namespace seatwatch
