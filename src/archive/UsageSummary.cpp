/*
 * Turns archive samples into daily roll-ups and a range's figures as pure value computations.
 * rollupDay folds one day's samples into a DailyRollup, mergeRollups joins the roll-ups of an
 * earlier and a later part of one day, and summarize folds many days' roll-ups into a UsageSummary
 * that summaryLine renders as text. Throughout, a tied peak keeps its earliest time, and a roll-up
 * with no samples counts as nothing.
 */
#include "archive/UsageSummary.h"

#include <QSet>

#include <algorithm>

namespace seatwatch {

QStringList splitUsers(const QString &users)
{
    QStringList names = users.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    names.sort();
    // std::unique drops only adjacent repeats, so the sort before it is what makes the names
    // distinct: "bob amy bob" gives amy, bob.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

DailyRollup rollupDay(const QVector<ArchiveSample> &samples, bool withUsers)
{
    DailyRollup r;
    // An empty day returns the default roll-up, whose zero sample count mergeRollups and summarize
    // read as no samples.
    if (samples.isEmpty())
        return r;
    r.day = samples.first().takenAt.date();
    r.minAvailable = samples.first().available;
    QSet<QString> users;
    for (const ArchiveSample &s : samples) {
        ++r.samples;
        r.sumInUse += s.inUse;
        // The first sample always sets the peak; after it a higher count wins and an equal one
        // wins only if earlier, so 5 in use at 08:00 beats 5 at 09:00 whatever their order.
        if (r.samples == 1 || s.inUse > r.peakInUse || (s.inUse == r.peakInUse && s.takenAt < r.peakAt)) {
            r.peakInUse = s.inUse;
            r.peakAt = s.takenAt;
        }
        r.maxLicences = std::max(r.maxLicences, s.maxLicences);
        r.minAvailable = std::min(r.minAvailable, s.available);
        if (s.available <= 0)
            r.exhaustedHours |= 1u << s.takenAt.time().hour();
        // A sample whose user text equals the previous one's would only insert names already in
        // the set, so skipping it leaves the result unchanged; &s - 1 is the previous element of
        // the vector.
        if (withUsers && (&s == &samples.first() || s.users != (&s - 1)->users)) // most repeat the users before
            for (const QString &u : s.users.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                users.insert(u);
        EventTotals::add(r.events.denied, s.deniedDelta);
        EventTotals::add(r.events.revoked, s.revokedDelta);
    }
    r.users = QStringList(users.begin(), users.end());
    r.users.sort();
    return r;
}

DailyRollup mergeRollups(const DailyRollup &earlier, const DailyRollup &later)
{
    // An empty side is returned as it stands, so its default fields never enter the minimum or the
    // peak.
    if (earlier.samples <= 0)
        return later;
    if (later.samples <= 0)
        return earlier;
    DailyRollup r = earlier;
    r.samples += later.samples;
    r.sumInUse += later.sumInUse;
    if (later.peakInUse > r.peakInUse) { // a tie keeps the earlier, first time
        r.peakInUse = later.peakInUse;
        r.peakAt = later.peakAt;
    }
    r.maxLicences = std::max(r.maxLicences, later.maxLicences);
    r.minAvailable = std::min(r.minAvailable, later.minAvailable);
    r.exhaustedHours |= later.exhaustedHours;
    r.users += later.users;
    r.users.sort();
    // Each list is sorted but their concatenation is not; sorting then std::unique drops names
    // both parts saw.
    r.users.erase(std::unique(r.users.begin(), r.users.end()), r.users.end());
    EventTotals::add(r.events.denied, later.events.denied);
    EventTotals::add(r.events.revoked, later.events.revoked);
    return r;
}

UsageSummary summarize(const QVector<DailyRollup> &days)
{
    UsageSummary s;
    qint64 sum = 0;
    QVector<int> peaks;
    QSet<QString> users;
    for (const DailyRollup &d : days) {
        // Skipping empty days keeps a zero peak out of the percentile.
        if (d.samples <= 0)
            continue;
        if (!s.peakAt.isValid() || d.peakInUse > s.peak || (d.peakInUse == s.peak && d.peakAt < s.peakAt)) {
            s.peak = d.peakInUse;
            s.peakAt = d.peakAt;
        }
        s.samples += d.samples;
        sum += d.sumInUse;
        peaks.append(d.peakInUse);
        s.hoursExhausted += qPopulationCount(d.exhaustedHours);
        for (const QString &u : d.users)
            users.insert(u);
        EventTotals::add(s.events.denied, d.events.denied);
        EventTotals::add(s.events.revoked, d.events.revoked);
    }
    // The average is over samples, not days: days of 100 samples summing 1200 and 50 summing 300
    // give 1500 / 150 = 10.0.
    s.averageInUse = s.samples > 0 ? double(sum) / s.samples : 0.0;
    s.dailyPeakP95 = nearestRankPercentile(peaks, 95);
    s.distinctUsers = int(users.size());
    return s;
}

Granularity automaticGranularity(const QDate &from, const QDate &to)
{
    // Both ends count: from equal to to is 1 day, and the 1st to the 8th of a month is 8 days,
    // just past the 7-day limit.
    const qint64 days = from.daysTo(to) + 1;
    if (days <= 7)
        return Granularity::EachSample;
    if (days <= 62)
        return Granularity::HourlyPeak;
    return Granularity::DailyPeak;
}

QString deniedText(const std::optional<qint64> &denied)
{
    return denied ? QStringLiteral("%1 denied requests").arg(*denied) : QStringLiteral("denied requests unknown");
}

QString summaryLine(const UsageSummary &s)
{
    if (s.samples == 0)
        return QStringLiteral("No samples in this range.");
    const QString expiry = !s.expiryKnown ? QStringLiteral("licence expiry unknown")
        : s.earliestExpiry.isValid()      ? QStringLiteral("earliest licence expiry %1")
                                           .arg(s.earliestExpiry.toString(QStringLiteral("MM-dd-yyyy")))
                                          : QStringLiteral("no licence expires");
    return QStringLiteral("Peak %1 on %2 · average %3 in use · 95th percentile of daily peak %4 · "
                          "%5 clock hour(s) with none free · %6 distinct user(s) · %7 · %8")
        .arg(s.peak)
        .arg(s.peakAt.toString(QStringLiteral("MM-dd-yyyy HH:mm")))
        .arg(s.averageInUse, 0, 'f', 1)
        .arg(s.dailyPeakP95)
        .arg(s.hoursExhausted)
        .arg(s.distinctUsers)
        .arg(deniedText(s.events.denied), expiry);
}

} // namespace seatwatch
