#pragma once
// The per-user, per-day figures license_user_daily keeps, and the small state of a day's
// sampling that lets the writer extend them sample by sample. A day is counted on its own, as
// the daily report counts a day file: its period is the median gap between its samples, and
// its last sample covers one period; a range's figures are the sums of its days'. Pure
// functions over values already read; nothing here fails (unreadable state text is empty).
#include "archive/HoldingIntervals.h"

#include <QMap>

namespace seatwatch {

// One user's time on licence on one day of one host.
struct UserDay {
    QString user;
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    QDateTime firstAt;
    QDateTime lastAt;

    bool operator==(const UserDay &o) const
    {
        return user == o.user && coveredSecs == o.coveredSecs && noneFreeSecs == o.noneFreeSecs
            && firstAt == o.firstAt && lastAt == o.lastAt;
    }
};

// How a day has been sampled so far: every gap between its samples (seconds -> how many), the
// period they give, and its last sample with its free licences.
struct DaySampling {
    QMap<qint64, int> gaps;
    QDateTime lastAt; // invalid: no sample yet
    int lastAvailable = 0;

    qint64 period() const;
    // Adds a sample later than lastAt.
    void append(const QDateTime &at, int available);
    // "60:1379 120:2", as license_daily.gap_counts keeps it.
    QString gapText() const;
    static QMap<qint64, int> gapsFromText(const QString &text);
};

// The figures of one day's samples (sortedTimes ascending, all of one day; available: each
// sample's free licences) from the day's holding intervals, sorted by user.
QVector<UserDay> userDaysOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                            const QVector<HoldingInterval> &intervals);

// What samples appended to a day add to its users under an unchanged period: each sample but
// the last covers the time to the next, the last one period. sortedNew: one day, ascending.
QVector<UserDay> appendedUserDays(const QVector<ArchiveSample> &sortedNew, qint64 periodSecs);

} // namespace seatwatch
