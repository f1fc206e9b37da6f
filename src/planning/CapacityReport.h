#pragma once
// The monthly capacity report's figures for one host, or for all hosts together: the month's
// peak and when it came, the P95 of the daily peaks, the hours with no licence free, the denials
// (unknown when none was known), the pool-sizing sentence and its suggested size, the forecast
// and the top 10 users, plus the daily peaks and the heatmap the HTML draws, and the same answer
// month by month for the last six months. Built from each
// host's hourly buckets (planning/HourBuckets, as the archive keeps them) by the planning
// classes; nothing fails, an empty month gives zeros and says so.
#include "data/UserHours.h"
#include "planning/CapacityAnswer.h"
#include "planning/DemandHeatmap.h"
#include "planning/HourBuckets.h"
#include "planning/PeakTrend.h"
#include "planning/PlanningTypes.h"

#include <optional>

namespace seatwatch {

// One month's figures in the month-by-month comparison, by the same answer as the report's own.
struct MonthFigures {
    QDate month; // its first day
    bool hasSamples = false;
    int currentSize = 0;    // the pool's size at the month's last sample
    int peakDemand = 0;
    double hoursShort = 0;  // covered hours with demand above currentSize
    std::optional<qint64> denied;
    int suggestedSize = 0;
    bool atLeast = false;

    QString monthText() const { return month.toString(QStringLiteral("yyyy-MM")); }
};

struct CapacitySection {
    QString host;
    bool allHosts = false; // the pool of every host; host is then only its title
    QDate month; // its first day
    int samples = 0;
    int maxLicences = 0;
    int peakInUse = 0;
    QDateTime peakAt; // the first sample at the peak; invalid without samples
    int p95DailyPeak = 0;
    double hoursNoLicenceFree = 0;
    std::optional<qint64> denied;
    std::optional<int> suggestedPoolSize; // the answer's suggested size
    CapacityAnswer answer;                // "buy N by DATE" over the month
    QString poolSizingLine;
    QString poolSizingFootnote;
    std::optional<QDate> forecastDate;
    QString forecastNote;
    std::optional<QVector<UserHours>> topUsers; // most first; unknown without user figures
    QVector<DailyPeak> dailyPeaks;
    PeakTrend trend;
    DemandHeatmap heatmap;
    QVector<MonthFigures> lastMonths; // ComparedMonths of them, oldest first, ending with this one

    QString monthText() const { return month.toString(QStringLiteral("yyyy-MM")); }
};

class CapacityReport {
public:
    static constexpr int TopUsers = 10;
    static constexpr int ComparedMonths = 6;

    // One host's section from its hours of the month (and the last day before it, whose last
    // sample may reach into it); users are its users' figures for the month, or none when unknown.
    // Hours of the months before it go into the month-by-month comparison (a month without any
    // shows no samples).
    // settings: the threshold and getLicData.conf's order lead time, as --advise takes them.
    static CapacitySection section(const HostBuckets &host, const QDate &month,
                                   const std::optional<QVector<UserTime>> &users,
                                   const CapacitySettings &settings = CapacitySettings());
    static CapacitySection section(const HostSeries &series, const QDate &month,
                                   const std::optional<QVector<UserTime>> &users,
                                   const CapacitySettings &settings = CapacitySettings());
    // All hosts as one pool, each host's peak, maximum and fewest free summed per hour
    // (src/planning/PoolSum); a user's hours on several hosts add up. The pool's size is the
    // sum of each host's latest maximum in the month.
    static CapacitySection allHosts(const QVector<HostBuckets> &hosts, const QDate &month,
                                    const std::optional<QVector<UserTime>> &users,
                                    const CapacitySettings &settings = CapacitySettings());
    static CapacitySection allHosts(const QVector<HostSeries> &hosts, const QDate &month,
                                    const std::optional<QVector<UserTime>> &users,
                                    const CapacitySettings &settings = CapacitySettings());

    // The month's scope: its first to its last day, every hour.
    static PlanningScope monthScope(const QDate &month);
    // The first day of the comparison's earliest month: the hours a report needs start there.
    static QDate comparisonStart(const QDate &month);
};

} // namespace seatwatch
