/*
 * Derives a capacity answer from hourly demand buckets and renders it as words. compute first
 * totals coverage, samples and the hours the pool ran out. It then sizes the pool over the whole
 * scope and again over its last RecentDays days. A recent shortage decides the answer at once;
 * otherwise DemandTrend dates when demand reaches the current size. compute then trims the sizes
 * table and grades confidence, while sentence and note only read the fields it filled in.
 */
#include "planning/CapacityAnswer.h"

#include "planning/DemandTrend.h"

#include <QSet>

#include <algorithm>

namespace seatwatch {

namespace {

QString dayText(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

QString licences(int n)
{
    return n == 1 ? QStringLiteral("1 licence") : QStringLiteral("%1 licences").arg(n);
}

const PoolSizeRow *rowOf(const PoolSizing &sizing, int size)
{
    // A linear search that returns nullptr when no row has that size; callers then leave the
    // figure at its default of 0.
    for (const PoolSizeRow &row : sizing.rows())
        if (row.size == size)
            return &row;
    return nullptr;
}

// The days of the scope whose demand passed the size, and the days with samples.
std::pair<int, int> daysAbove(const QVector<HourBucket> &hours, const PlanningScope &scope, int size)
{
    // QSet keeps each day once, so a day with several hours above the size counts once. A bucket
    // without samples marks no day at all.
    QSet<QDate> sampled, above;
    for (const HourBucket &b : hours) {
        if (b.samples == 0 || !scopeKeepsHour(scope, b))
            continue;
        sampled.insert(b.day());
        for (const DemandShare &d : b.demand)
            if (d.demand > size)
                above.insert(b.day());
    }
    return {int(above.size()), int(sampled.size())};
}

QString confidenceOf(const CapacityAnswer &a, int rangeDays)
{
    // Integer products avoid fractions: 2*days < range means under half sampled, and 10*days >=
    // 8*range means at least 80 %. For a 31-day range with 20 days sampled, 40 >= 31 passes the
    // half test, but 20 < 28 rules out high.
    if (a.daysWithSamples < DemandTrend::MinDaysForTrend || 2 * a.daysWithSamples < rangeDays || a.atLeast)
        return QStringLiteral("low");
    if (a.daysWithSamples >= 28 && a.denialsKnownShare >= 0.9 && 10 * a.daysWithSamples >= 8 * rangeDays)
        return QStringLiteral("high");
    return QStringLiteral("medium");
}

} // namespace

CapacityAnswer CapacityAnswer::compute(const QVector<HourBucket> &hours, const PlanningScope &scope,
                                       const CapacitySettings &settings, std::optional<int> currentSize)
{
    CapacityAnswer a;
    a.from = scope.from;
    a.to = scope.to;
    int ranOut = 0, ranOutKnown = 0;
    for (const HourBucket &b : hours) {
        if (!scopeKeepsHour(scope, b))
            continue;
        a.coveredHours += b.coveredSecs / 3600.0;
        a.samples += b.samples;
        // An hour counts as run out when it had samples and takenLowAvailable is 0. Its denials
        // are known only if every sample in it carried denial figures.
        if (b.samples > 0 && b.takenLowAvailable == 0) {
            ++ranOut;
            ranOutKnown += b.samplesWithDenials == b.samples ? 1 : 0;
        }
    }
    a.sizing = PoolSizing::compute(hours, scope, settings.thresholdHoursPerMonth, currentSize);
    const PoolSizing &sizing = a.sizing;
    // With no samples or no suggested size, hasSamples stays false. Only from, to, coveredHours,
    // samples and sizing are filled.
    if (a.samples == 0 || !sizing.suggestedSize())
        return a;
    a.hasSamples = true;
    // Using 1.0 when the pool never ran out avoids dividing by zero. With 9 of 10 run-out hours
    // known, the share is 0.9.
    a.denialsKnownShare = ranOut == 0 ? 1.0 : double(ranOutKnown) / ranOut;
    a.currentSize = sizing.currentSize();
    a.suggestedSize = *sizing.suggestedSize();
    a.atLeast = sizing.atLeast();
    a.peakDemand = sizing.peakDemand();
    a.daysWithSamples = sizing.daysWithSamples();
    if (const PoolSizeRow *row = rowOf(sizing, a.currentSize))
        a.hoursShortPerMonth = row->hoursShortPerMonth;

    PlanningScope recent = scope;
    // The recent window is the last RecentDays days up to `to`, inclusive, clipped to the scope. A
    // 90-day range keeps its last 28 days; a 10-day range keeps all 10.
    recent.from = std::max(scope.from, scope.to.addDays(1 - RecentDays));
    const PoolSizing lately = PoolSizing::compute(hours, recent, settings.thresholdHoursPerMonth, a.currentSize);
    if (lately.suggestedSize()) {
        if (const PoolSizeRow *row = rowOf(lately, a.currentSize))
            a.recentHoursShortPerMonth = row->hoursShortPerMonth;
        // shortNow stays false when the recent window yields no suggested size, which sends the
        // answer down the trend path.
        a.shortNow = a.recentHoursShortPerMonth > settings.thresholdHoursPerMonth;
        std::tie(a.daysShortRecently, a.daysSampledRecently) = daysAbove(hours, recent, a.currentSize);
    }
    if (a.shortNow) {
        // The recent shortage decides: a range of quiet months must not talk it down.
        a.suggestedSize = std::max(a.suggestedSize, *lately.suggestedSize());
        a.atLeast = a.atLeast || lately.atLeast();
        a.buyBy = a.to;
        a.buyByEarliest = a.to;
    } else {
        const DemandTrend trend = DemandTrend::compute(hours, scope);
        const QDate until = a.to.addMonths(ForecastMonths);
        const auto lead = [&](const std::optional<QDate> &day) -> std::optional<QDate> {
            if (!day)
                return std::nullopt;
            // The buy date is never before the range ends. If demand reaches the size 40 days
            // after `to`, a 60-day lead gives `to` itself and a 30-day lead gives 10 days after
            // `to`.
            return std::max(a.to, day->addDays(-settings.orderLeadDays));
        };
        if (!trend.hasLine()) {
            a.trendNote = QStringLiteral("no forecast: %1 day(s) with samples, at least %2 are needed for a trend")
                              .arg(trend.days().size())
                              .arg(DemandTrend::MinDaysForTrend);
        } else if (trend.slopePerDay() <= 0) {
            a.trendNote = QStringLiteral("demand is not rising");
        } else {
            a.demandReaches = trend.lineReaches(a.currentSize, a.to, until);
            a.buyBy = lead(a.demandReaches);
            // The band's date is computed only when the line gives one. Every case in this branch
            // without a buyBy leaves a trendNote instead.
            if (a.buyBy)
                a.buyByEarliest = lead(trend.bandReaches(a.currentSize, a.to, until));
            else
                a.trendNote = QStringLiteral("demand does not reach %1 within %2 months at this trend")
                                  .arg(a.currentSize)
                                  .arg(ForecastMonths);
        }
    }
    // Never negative: suggested 22 at current 20 buys 2, and suggested 18 buys 0.
    a.buy = std::max(0, a.suggestedSize - a.currentSize);
    if (const PoolSizeRow *row = rowOf(sizing, a.suggestedSize))
        a.suggestedHoursShortPerMonth = row->hoursShortPerMonth;
    const int lastSize = std::max(a.suggestedSize, a.peakDemand) + PoolSizing::SizesPastTheAnswer;
    // Rows are copied, so marking the suggested one leaves a.sizing untouched. The loop stops at
    // the first row past lastSize.
    for (PoolSizeRow row : sizing.rows()) { // they reach past the peak demand and the current size
        if (row.size > lastSize)
            break;
        row.suggested = row.size == a.suggestedSize;
        a.sizes.append(row);
    }
    a.confidence = confidenceOf(a, scope.days());
    return a;
}

QString CapacityAnswer::sentence() const
{
    if (!hasSamples)
        return QStringLiteral("No samples in this range, so no answer can be given.");
    // atLeast is tested before shortNow, so a lower-bound answer never shows the recent-days
    // figures, only the word "now".
    if (atLeast)
        return QStringLiteral("At least %1: the pool of %2 ran out and denials are unknown; buy at least %3 more%4.")
            .arg(suggestedSize)
            .arg(currentSize)
            .arg(buy)
            .arg(shortNow ? QStringLiteral(" now") : QString());
    if (shortNow)
        return QStringLiteral("Buy %1 more now: demand passed %2 on %3 of %4 days with samples in the last %5 days, "
                              "up to %6; short %7 h a month at %2.")
            .arg(buy)
            .arg(currentSize)
            .arg(daysShortRecently)
            .arg(daysSampledRecently)
            .arg(RecentDays)
            .arg(peakDemand)
            .arg(hoursText(recentHoursShortPerMonth));
    const QString now = buy > 0 ? QStringLiteral("Buy %1 more: with %2 the range would have been short %3 h a month")
                                      .arg(buy)
                                      .arg(licences(suggestedSize), hoursText(suggestedHoursShortPerMonth))
                                : QStringLiteral("Enough: %1 were short %2 h a month")
                                      .arg(licences(currentSize), hoursText(hoursShortPerMonth));
    if (demandReaches && buyBy)
        return now + QStringLiteral("; at this trend demand reaches %1 about %2, so buy more by %3.")
                         .arg(currentSize)
                         .arg(dayText(*demandReaches), dayText(*buyBy));
    // Reached only without a trend date and outside the short-now case, where compute always sets
    // trendNote.
    return now + QStringLiteral("; %1.").arg(trendNote);
}

QString CapacityAnswer::note() const
{
    QStringList parts;
    if (atLeast)
        parts << QStringLiteral("The pool ran out while denials were unknown (day files carry no denial statistics): "
                                "the demand turned away cannot be seen, so the size is a lower bound.");
    // compute never fills staleHosts, so it stays empty unless a caller sets it.
    if (!staleHosts.isEmpty())
        parts << QStringLiteral("No sample in the last 24 hours from: %1.").arg(staleHosts.join(QStringLiteral(", ")));
    parts << QStringLiteral("Demand is the licences in use plus the requests refused (requests, not people, "
                            "counted up to the pool's size); a month is 30.44 days with samples (%1 here).")
                 .arg(daysWithSamples);
    return parts.join(QLatin1Char(' '));
}

} // namespace seatwatch
