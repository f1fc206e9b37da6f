/*
 * Gathers one host's samples into per-hour buckets, merges buckets of the same hour from several
 * sources, and writes a bucket's demand shares to and from the archive's text. hourBuckets first
 * spreads each sample's cover over the hours it reaches, then credits the sample itself to the
 * hour it was taken in. mergedBuckets sorts and folds same-hour buckets through mergeBucket. Both
 * paths keep each demand list ascending through shareOf. scopedBuckets decides whether hourBuckets
 * clips to working hours, and if it does, it clears the scope's filter so later reads filter by
 * days only.
 */
#include "planning/HourBuckets.h"

#include "data/EventCount.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace seatwatch {

namespace {

// Widens an int count to qint64. An unknown value passes on as nullopt, and addKnownCount decides
// how unknown combines with the sum.
void addKnown(std::optional<qint64> &sum, const std::optional<int> &value)
{
    addKnownCount(sum, value ? std::optional<qint64>(*value) : std::nullopt);
}

void addKnown(std::optional<qint64> &sum, const std::optional<qint64> &value)
{
    addKnownCount(sum, value);
}

// Binary search keeps one entry per demand level in ascending order. For example, with levels 3
// and 5, demand 4 is inserted between them with zero seconds and unknown denials.
DemandShare &shareOf(HourBucket &b, int demand)
{
    auto it = std::lower_bound(b.demand.begin(), b.demand.end(), demand,
                               [](const DemandShare &s, int d) { return s.demand < d; });
    if (it == b.demand.end() || it->demand != demand)
        it = b.demand.insert(it, DemandShare{demand, 0, std::nullopt});
    return *it;
}

} // namespace

QDate HourBucket::day() const
{
    // Whole days since 1970 in naive seconds. For example, hour 25 starts at 90000 s, which is day
    // 1, so 1970-01-02.
    return QDate(1970, 1, 1).addDays(startSecs() / SecsPerDay);
}

bool HourBucket::operator==(const HourBucket &o) const
{
    return hour == o.hour && peak == o.peak && ceiling == o.ceiling && samples == o.samples
        && samplesWithDenials == o.samplesWithDenials && takenPeak == o.takenPeak && takenCeiling == o.takenCeiling
        && lastMaxLicences == o.lastMaxLicences && lowAvailable == o.lowAvailable
        && takenLowAvailable == o.takenLowAvailable && sumInUse == o.sumInUse && peakAt == o.peakAt && coveredSecs == o.coveredSecs && noneFreeSecs == o.noneFreeSecs
        && denied == o.denied && demand == o.demand;
}

QVector<HourBucket> hourBuckets(const HostSeries &series, const HoursFilter *clip)
{
    const QVector<qint64> cover = seriesCover(series);
    QHash<qint64, HourBucket> byHour;
    const auto bucket = [&byHour](qint64 hour) -> HourBucket & {
        auto it = byHour.find(hour);
        if (it == byHour.end()) {
            it = byHour.insert(hour, HourBucket());
            it->hour = hour;
            // Starting at the int maximum lets the first std::min take the sample's value.
            it->lowAvailable = it->takenLowAvailable = std::numeric_limits<int>::max();
        }
        return *it;
    };
    for (qsizetype i = 0; i < series.samples.size(); ++i) {
        const PlanningSample &s = series.samples[i];
        const qint64 takenAt = s.takenAt.toSecsSinceEpoch();
        // The cover, piece by piece at the hour boundaries.
        for (qint64 at = takenAt, end = takenAt + cover[i]; at < end;) {
            // Cuts at the next hour boundary or the cover's end. A sample at 3500 s covering 300 s
            // gives 100 s to hour 0 and 200 s to hour 1.
            const qint64 pieceEnd = std::min(end, (at / SecsPerHour + 1) * SecsPerHour);
            const qint64 secs = clip ? clip->secsWithin(at, pieceEnd - at) : pieceEnd - at;
            at = pieceEnd;
            // Without a clip a piece always has seconds; with one, a piece lying wholly outside
            // working hours creates no bucket.
            if (secs <= 0 && clip)
                continue;
            // pieceEnd can sit exactly on the next boundary, so subtracting one picks the hour the
            // piece lies in.
            HourBucket &b = bucket((pieceEnd - 1) / SecsPerHour);
            b.coveredSecs += secs;
            if (s.noneFree())
                b.noneFreeSecs += secs;
            shareOf(b, s.demand()).secs += secs;
            b.peak = std::max(b.peak, s.inUse);
            b.ceiling = std::max(b.ceiling, s.maxLicences);
            b.lowAvailable = std::min(b.lowAvailable, s.available);
        }
        // A sample taken outside the clip still added its cover above, but it is not counted as
        // taken.
        if (clip && !clip->containsSecs(takenAt))
            continue;
        HourBucket &b = bucket(takenAt / SecsPerHour);
        b.peak = std::max(b.peak, s.inUse);
        b.ceiling = std::max(b.ceiling, s.maxLicences);
        // This is checked before takenPeak is raised and only on a strictly higher figure, so
        // peakAt keeps the first sample that reached the peak.
        if (b.samples == 0 || s.inUse > b.takenPeak)
            b.peakAt = s.takenAt;
        b.sumInUse += s.inUse;
        b.takenPeak = std::max(b.takenPeak, s.inUse);
        b.takenCeiling = std::max(b.takenCeiling, s.maxLicences);
        b.lowAvailable = std::min(b.lowAvailable, s.available);
        b.takenLowAvailable = std::min(b.takenLowAvailable, s.available);
        b.lastMaxLicences = s.maxLicences;
        ++b.samples;
        DemandShare &share = shareOf(b, s.demand());
        // The test is whether the count is known, so a known count of zero also adds to
        // samplesWithDenials.
        if (s.deniedSincePrevious) {
            ++b.samplesWithDenials;
            addKnown(b.denied, s.deniedSincePrevious);
            addKnown(share.denied, s.deniedSincePrevious);
        }
    }
    // QHash order is arbitrary, hence the sort by hour below.
    QVector<HourBucket> out = byHour.values().toVector();
    for (HourBucket &b : out)
        if (b.samples == 0)
            b.takenLowAvailable = 0;
    std::sort(out.begin(), out.end(), [](const HourBucket &a, const HourBucket &b) { return a.hour < b.hour; });
    return out;
}

QVector<HourBucket> scopedBuckets(const HostSeries &series, PlanningScope &scope)
{
    if (scope.filter.keepsWholeHours())
        return hourBuckets(series);
    const HoursFilter clip = scope.filter;
    // The clip was applied to the samples above, so scopeKeepsHour on these buckets keeps checking
    // days only.
    scope.filter = HoursFilter(); // applied already
    return hourBuckets(series, &clip);
}

void mergeBucket(HourBucket &into, const HourBucket &from)
{
    into.peak = std::max(into.peak, from.peak);
    into.ceiling = std::max(into.ceiling, from.ceiling);
    // Only the day the hour belongs to takes samples in it; another day's rows only reach
    // into it with their covers.
    if (from.samples > 0) {
        // When the peaks tie, the earlier peakAt wins, so the merged bucket keeps the first sample
        // across both that reached the peak.
        if (into.samples == 0 || from.takenPeak > into.takenPeak
            || (from.takenPeak == into.takenPeak && from.peakAt < into.peakAt))
            into.peakAt = from.peakAt;
        into.lastMaxLicences = from.lastMaxLicences;
        // A bucket without samples holds 0 from hourBuckets, so it takes from's value instead of a
        // minimum against that 0.
        into.takenLowAvailable = into.samples > 0 ? std::min(into.takenLowAvailable, from.takenLowAvailable)
                                                  : from.takenLowAvailable;
    }
    into.lowAvailable = std::min(into.lowAvailable, from.lowAvailable);
    into.sumInUse += from.sumInUse;
    into.samples += from.samples;
    into.samplesWithDenials += from.samplesWithDenials;
    into.takenPeak = std::max(into.takenPeak, from.takenPeak);
    into.takenCeiling = std::max(into.takenCeiling, from.takenCeiling);
    into.coveredSecs += from.coveredSecs;
    into.noneFreeSecs += from.noneFreeSecs;
    addKnown(into.denied, from.denied);
    for (const DemandShare &s : from.demand) {
        DemandShare &share = shareOf(into, s.demand);
        share.secs += s.secs;
        addKnown(share.denied, s.denied);
    }
}

QVector<HourBucket> mergedBuckets(QVector<HourBucket> buckets)
{
    const auto earlier = [](const HourBucket &a, const HourBucket &b) { return a.hour < b.hour; };
    // The archive gives its rows by hour already; only the latest day's come after them.
    if (!std::is_sorted(buckets.cbegin(), buckets.cend(), earlier))
        std::stable_sort(buckets.begin(), buckets.end(), earlier);
    QVector<HourBucket> out;
    out.reserve(buckets.size());
    for (const HourBucket &b : std::as_const(buckets)) {
        // Once sorted, equal hours are adjacent, so each run of them folds into its first bucket.
        if (!out.isEmpty() && out.last().hour == b.hour)
            mergeBucket(out.last(), b);
        else
            out.append(b);
    }
    return out;
}

bool scopeKeepsHour(const PlanningScope &scope, const HourBucket &bucket)
{
    return scope.coversSecs(bucket.startSecs());
}

QString demandText(const QVector<DemandShare> &demand)
{
    QStringList parts;
    parts.reserve(demand.size());
    for (const DemandShare &s : demand)
        parts.append(QStringLiteral("%1:%2:%3").arg(s.demand).arg(s.secs).arg(s.denied ? QString::number(*s.denied) : QString()));
    return parts.join(QLatin1Char(' '));
}

bool parseDemandText(const QString &text, QVector<DemandShare> &demand)
{
    demand.clear();
    // SkipEmptyParts makes empty text or repeated blanks yield an empty list and true.
    for (QStringView part : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto fields = part.split(QLatin1Char(':'));
        bool okDemand = false, okSecs = false, okDenied = true;
        if (fields.size() != 3)
            return false;
        DemandShare s;
        s.demand = fields[0].toInt(&okDemand);
        s.secs = fields[1].toLongLong(&okSecs);
        if (!fields[2].isEmpty())
            s.denied = fields[2].toLongLong(&okDenied);
        // Levels must strictly ascend, so "3:10: 3:5:" fails on the repeated 3; on failure, demand
        // keeps the parts read before it.
        if (!okDemand || !okSecs || !okDenied || (!demand.isEmpty() && demand.last().demand >= s.demand))
            return false;
        demand.append(s);
    }
    return true;
}

} // namespace seatwatch
