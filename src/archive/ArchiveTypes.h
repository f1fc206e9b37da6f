#pragma once
// Plain values the archive stores and answers with. Times are naive wall-clock times (the
// day file's date and minute), carried in QDateTime as UTC (Qt::UTC) so that no daylight-saving
// rule ever shifts or drops a minute.
#include "data/EventCount.h"
#include "data/UserHours.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace seatwatch {

struct ArchiveSample {
    QString host;
    QDateTime takenAt; // whole minutes
    int maxLicences = 0;
    int inUse = 0;
    int available = 0;
    QString users; // blank-separated, as in the day file

    // The licence server's running totals and the time they count from; unset (NULL in the
    // archive) when the report gave none, as for every sample read from a day file.
    std::optional<qint64> deniedTotal;
    std::optional<qint64> revokedTotal;
    QDateTime countingSince;
    // Since the host's previous sample whose total is known. The archive computes them when it
    // stores the sample (what a writer sets is ignored); unset for a host's first known total.
    std::optional<qint64> deniedDelta;
    std::optional<qint64> revokedDelta;
    // The earliest licence expiry; expiryKnown with an invalid date: no licence expires.
    bool expiryKnown = false;
    QDate earliestExpiry;

    bool operator==(const ArchiveSample &o) const
    {
        return host == o.host && takenAt == o.takenAt && maxLicences == o.maxLicences && inUse == o.inUse
            && available == o.available && users == o.users && deniedTotal == o.deniedTotal
            && revokedTotal == o.revokedTotal && countingSince == o.countingSince && deniedDelta == o.deniedDelta
            && revokedDelta == o.revokedDelta && expiryKnown == o.expiryKnown && earliestExpiry == o.earliestExpiry;
    }
};



// Denials and revocations summed over a range; unset when no sample in it has a known delta.
struct EventTotals {
    std::optional<qint64> denied;
    std::optional<qint64> revoked;

    bool operator==(const EventTotals &o) const { return denied == o.denied && revoked == o.revoked; }
    // Adds a delta: unknown plus known is the known part; never past the largest count.
    static void add(std::optional<qint64> &sum, const std::optional<qint64> &delta) { addKnownCount(sum, delta); }
};

enum class Granularity { EachSample, HourlyPeak, DailyPeak };

// One point of a usage series: a sample, or the peak of an hour or a day.
struct UsagePoint {
    QDateTime start;     // the sample's minute, or the start of its hour or day
    int inUse = 0;       // the peak within the period
    int maxLicences = 0; // the ceiling: the highest number of licences offered in the period
    int minAvailable = 0;
    std::optional<qint64> denied; // since the previous sample, or within the hour or day

    bool exhausted() const { return minAvailable <= 0; }
    bool operator==(const UsagePoint &o) const
    {
        return start == o.start && inUse == o.inUse && maxLicences == o.maxLicences && minAvailable == o.minAvailable
            && denied == o.denied;
    }
};

// What the archive keeps per host and day so that views over months need no sample rows.
struct DailyRollup {
    QDate day;
    int samples = 0;
    qint64 sumInUse = 0;
    int peakInUse = 0;
    QDateTime peakAt; // the first sample that reached the peak
    int maxLicences = 0;
    int minAvailable = 0;
    quint32 exhaustedHours = 0; // bit h set: some sample in hour h had no licence free
    QStringList users;          // distinct, sorted
    EventTotals events;         // the day's denials and revocations

    bool operator==(const DailyRollup &o) const
    {
        return events == o.events && day == o.day && samples == o.samples && sumInUse == o.sumInUse && peakInUse == o.peakInUse
            && peakAt == o.peakAt && maxLicences == o.maxLicences && minAvailable == o.minAvailable
            && exhaustedHours == o.exhaustedHours && users == o.users;
    }
};

struct UsageSummary {
    int samples = 0;
    int peak = 0;
    QDateTime peakAt; // invalid when there are no samples
    double averageInUse = 0;
    int dailyPeakP95 = 0;
    int hoursExhausted = 0; // hours in which some sample had no licence free
    int distinctUsers = 0;
    EventTotals events;        // denials and revocations in the range
    bool expiryKnown = false;  // the latest known earliest expiry in the range
    QDate earliestExpiry;      // invalid with expiryKnown: no licence expires
};

// A naive date and time from "yyyy-MM-dd HH:mm:ss" (a "T" instead of the blank is taken too);
// invalid when the text is not one.
QDateTime archiveTime(const QString &text);
// The n digits at from as a number; -1 when one of them is no digit or they run past the end.
int decimalDigits(QStringView text, int from, int n);
// The form the archive stores: "yyyy-MM-dd HH:mm:ss".
QString archiveTimeText(const QDateTime &time);
QString archiveDayText(const QDate &day);
// A date and minute as a Qt::UTC QDateTime, the archive's naive time.
QDateTime naiveTime(const QDate &day, const QTime &time);

} // namespace seatwatch
