/*
 * Works out, for a run of pool sizes, how much time in the scope demand exceeded each size, and
 * picks the smallest size whose short hours per month stay within the threshold. The series
 * overload builds hourly buckets with scopedBuckets and hands them to the bucket overload. That
 * overload makes one pass to keep the scope's buckets and gather totals, then a lambda rescans the
 * kept buckets for any size, serving both the search and the table. sentence, toCsv and footnote
 * only read the stored result.
 */
#include "planning/PoolSizing.h"

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

// The average month, so that "a month" means the same for any range.
constexpr double DaysPerMonth = 365.2425 / 12;

QString licencesText(int n)
{
    return n == 1 ? QStringLiteral("1 licence") : QStringLiteral("%1 licences").arg(n);
}

} // namespace

PoolSizing PoolSizing::compute(const HostSeries &series, const PlanningScope &scope, double thresholdHoursPerMonth)
{
    // scopedBuckets gets a copy, and the same copy goes on to the bucket overload, so whatever it
    // does to the scope carries over while the caller's scope stays as it was.
    PlanningScope read = scope;
    const QVector<HourBucket> hours = scopedBuckets(series, read);
    return compute(hours, read, thresholdHoursPerMonth);
}

PoolSizing PoolSizing::compute(const QVector<HourBucket> &hours, const PlanningScope &scope,
                               double thresholdHoursPerMonth, std::optional<int> currentSize)
{
    PoolSizing result;
    result.m_threshold = thresholdHoursPerMonth;
    // Pointers into hours, used only within this call; rowFor rescans only these.
    QVector<const HourBucket *> counted;
    int lastCeiling = 0;
    QDate lastSampledDay;
    bool ranOutUnseen = false;
    for (const HourBucket &b : hours) {
        if (!scopeKeepsHour(scope, b))
            continue;
        counted.append(&b);
        result.m_samples += b.samples;
        result.m_samplesWithDenials += b.samplesWithDenials;
        if (b.samples > 0) {
            result.m_currentSize = b.lastMaxLicences; // the last one counted: the size today
            result.m_peakInUse = std::max(result.m_peakInUse, b.takenPeak);
            // A day counts when it differs from the last sampled bucket's, so each run of same-day
            // buckets counts once.
            if (b.day() != lastSampledDay) {
                ++result.m_daysWithSamples;
                lastSampledDay = b.day();
            }
            // None free at a sample, and not every sample of the hour knew its denials.
            ranOutUnseen = ranOutUnseen || (b.takenLowAvailable == 0 && b.samplesWithDenials < b.samples);
        }
        for (const DemandShare &d : b.demand)
            if (d.secs > 0)
                result.m_peakDemand = std::max(result.m_peakDemand, d.demand);
        lastCeiling = b.ceiling;
    }
    // No kept bucket: no rows and no suggestion, which sentence reports as no samples.
    if (counted.isEmpty())
        return result;
    if (result.m_currentSize == 0) // only covers reaching in from before the scope
        result.m_currentSize = lastCeiling;
    if (currentSize)
        result.m_currentSize = *currentSize;

    // A month is DaysPerMonth sampled days: 61 days give 61 / 30.436875 ≈ 2.004 months; at least
    // one day keeps the division defined when only covered hours were kept.
    const double months = std::max(1, result.m_daysWithSamples) / DaysPerMonth;
    const auto rowFor = [&](int size) {
        PoolSizeRow row;
        row.size = size;
        row.current = size == result.m_currentSize;
        qint64 secs = 0;
        qint64 noneFreeSecs = 0;
        int days = 0;
        QDate lastDay;
        qint64 denied = 0;
        for (const HourBucket *b : std::as_const(counted)) {
            bool short_ = false;
            for (const DemandShare &d : b->demand) {
                // Demand equal to the size counts as none free but not short: at size 5, demand 5
                // adds to noneFreeSecs only, demand 6 to both.
                if (d.demand >= size)
                    noneFreeSecs += d.secs;
                if (d.demand <= size) // all served: at size, none free but nobody refused
                    continue;
                secs += d.secs;
                short_ = short_ || d.secs > 0;
                denied += d.denied.value_or(0);
            }
            if (short_ && b->day() != lastDay) {
                ++days;
                lastDay = b->day();
            }
        }
        row.hoursShort = secs / 3600.0;
        row.hoursNoneFree = noneFreeSecs / 3600.0;
        row.hoursShortPerMonth = row.hoursShort / months;
        row.daysAffected = days;
        // Without any known denial, denied stays empty rather than 0, so the table leaves it
        // blank.
        if (result.m_samplesWithDenials > 0)
            row.denied = denied;
        return row;
    };

    // At the peak demand no time is short, so a threshold of 0 or more is always met.
    int suggested = std::max(1, result.m_peakInUse);
    // Sizes rise from the highest number in use; no share exceeds peakDemand, so the loop ends
    // there at the latest. With peak in use 20 and peak demand 24 it tries 20 to 23.
    while (suggested < result.m_peakDemand && rowFor(suggested).hoursShortPerMonth > thresholdHoursPerMonth)
        ++suggested;
    // Example: current size 25, suggestion 22, pool ran out unseen: the suggestion becomes 26, a
    // lower bound. A suggestion already above 25 is kept but still marked as one.
    if (ranOutUnseen && suggested <= result.m_currentSize) {
        suggested = result.m_currentSize + 1;
        result.m_atLeast = true;
    } else {
        result.m_atLeast = ranOutUnseen;
    }
    result.m_suggested = suggested;

    // Example: current 25, suggestion 26, peak demand 24 give sizes 15 to 35, 21 rows.
    const int low = std::max(1, std::min(result.m_currentSize - SizesEachSide, suggested - SizesPastTheAnswer));
    const int high = std::max({result.m_currentSize + SizesEachSide, suggested + SizesPastTheAnswer,
                               result.m_peakDemand + SizesPastTheAnswer});
    for (int size = low; size <= high; ++size) {
        result.m_rows.append(rowFor(size));
        result.m_rows.last().suggested = size == suggested;
    }
    return result;
}

QString PoolSizing::sentence() const
{
    if (m_rows.isEmpty())
        return QStringLiteral("No samples in this range, so no pool size can be suggested.");
    if (!m_suggested) // only for a threshold below zero
        return QStringLiteral("No pool size keeps the time short under %1 h a month.").arg(hoursText(m_threshold));
    if (m_atLeast)
        return QStringLiteral("At least %1: the pool ran out while denials were unknown (day files carry no denial "
                              "statistics), so the demand turned away cannot be seen.")
            .arg(licencesText(*m_suggested));
    for (const PoolSizeRow &row : m_rows) {
        if (!row.suggested)
            continue;
        // Under the threshold must not read as over it: 1.04 h at most 1.05 h is "1.04", not "1.1".
        QString hours = hoursText(row.hoursShortPerMonth);
        if (hours.toDouble() > m_threshold)
            hours = QString::number(std::floor(row.hoursShortPerMonth * 100) / 100, 'f', 2);
        return QStringLiteral("With %1 you would have been short %2 h a month over this range.")
            .arg(licencesText(row.size), hours);
    }
    return QString();
}

QString PoolSizing::toCsv() const
{
    const auto flag = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    QString out = QStringLiteral("pool_size,current,suggested,hours_short,hours_short_per_month,days_affected,denied\n");
    for (const PoolSizeRow &row : m_rows)
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\n")
                   .arg(row.size)
                   .arg(flag(row.current), flag(row.suggested), QString::number(row.hoursShort, 'f', 2),
                        QString::number(row.hoursShortPerMonth, 'f', 2), QString::number(row.daysAffected),
                        row.denied ? QString::number(*row.denied) : QString());
    return out;
}

QString PoolSizing::footnote() const
{
    // Also taken when the kept hours were only covered and held no sample.
    if (m_samples == 0 || m_samplesWithDenials == 0)
        return QStringLiteral("Denials were not known in this range: demand is the number in use only.");
    if (m_samplesWithDenials == m_samples)
        return QStringLiteral("Denials were known: demand is the number in use plus the requests denied.");
    return QStringLiteral("Denials were known for %1 of %2 samples: elsewhere demand is the number in use only.")
        .arg(m_samplesWithDenials).arg(m_samples);
}

} // namespace seatwatch
