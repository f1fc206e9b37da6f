#pragma once
// Who held a licence when, kept compactly: one interval per user, host and stretch of the
// host's consecutive samples that list the user, ending at midnight at the latest (so a day's
// intervals are that day's alone). A sample's users are the users whose interval holds its
// time. Hours come from the host's own sample times under SampleCoverage's rule, so a gap in
// sampling inside an interval counts no more than the rule lets a sample stand for. Pure
// functions over values already read; nothing here fails. With the working-hours filter on,
// only the covered time inside working hours counts (WorkingHours over SampleCoverage's cover).
#include "archive/ArchiveTypes.h"
#include "data/WorkingHours.h"

#include <QMap>
#include <QSet>

#include <utility>

namespace seatwatch {

struct HoldingInterval {
    QString user;
    QDateTime start; // the first sample listing the user
    QDateTime end;   // the last one of the stretch

    bool operator==(const HoldingInterval &o) const { return user == o.user && start == o.start && end == o.end; }
};

// The intervals of one host's samples, sorted by time. A name listed twice in one sample
// counts once.
QVector<HoldingInterval> holdingIntervals(const QVector<ArchiveSample> &sortedSamples);

// The users of the sample at `at`: whose interval holds it, in the order they came (then by name).
QStringList usersAt(const QVector<HoldingInterval> &intervals, const QDateTime &at);

// The intervals of one user, each from its first sample to the end of its last sample's cover
// (SampleCoverage's rule over sortedTimes), so a single sample's interval has a length. Only
// intervals' parts on those samples count, as for the hours below. With the filter on, each is
// cut to its parts inside working hours.
QVector<HoldingInterval> coveredHoldings(const QVector<QDateTime> &sortedTimes,
                                         const QVector<HoldingInterval> &intervals, const QString &user,
                                         const HoursFilter &filter = {});

// Per user, the days on which the user was seen: what summing users over hosts needs, as one
// user's days at two hosts may be the same days.
using UserDays = QMap<QString, QSet<QDate>>;

// Prefix sums of the covered seconds of one host's samples (SampleCoverage's rule over
// sortedTimes; with the filter on, only the cover inside working hours), all and while no
// licence was free, so an interval's share is two subtractions. A sample counts for days seen
// and first and last seen when some of its cover lies inside the filter's hours.
struct CoverSums {
    CoverSums(const QVector<QDateTime> &sortedTimes, const QVector<int> &available, const HoursFilter &filter = {});
    // The samples [first, end) of sortedTimes the interval holds (first >= end: none).
    std::pair<qsizetype, qsizetype> span(const HoldingInterval &iv) const;
    qint64 secs(std::pair<qsizetype, qsizetype> s) const { return all[s.second] - all[s.first]; }
    qint64 secsNoneFree(std::pair<qsizetype, qsizetype> s) const { return noneFree[s.second] - noneFree[s.first]; }
    // The first and last sample of a span that count (first >= the span's end: none).
    std::pair<qsizetype, qsizetype> counted(std::pair<qsizetype, qsizetype> s) const
    {
        return {s.first < s.second ? nextSeen[s.first] : s.second, prevSeen[s.second]};
    }

    const QVector<QDateTime> &times;
    QVector<qint64> all, noneFree;
    QVector<qsizetype> nextSeen, prevSeen;
};

// Per user, sorted by name: hours, hours while no licence was free, days seen, first and last
// seen, over the samples of one host at sortedTimes (available: each sample's free licences).
// Only intervals' parts on those samples count. With the filter on, a sample counts for its cover
// inside working hours, and for days and last seen only when some of that cover lies there.
// days, when given, receives each user's days seen.
QVector<UserTime> userHoursOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                               const QVector<HoldingInterval> &intervals, const HoursFilter &filter = {},
                               UserDays *days = nullptr);

} // namespace seatwatch
