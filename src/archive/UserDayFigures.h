#pragma once
// The per-user, per-day figures license_user_daily keeps, and the small state of a day's
// sampling that lets the writer extend them sample by sample. A day is counted on its own, as
// the daily report counts a day file: its period is the median gap between its samples, and
// its last sample covers one period; a range's figures are the sums of its days'. Pure
// functions over values already read; nothing here fails (unreadable state text is empty).
#include "archive/HoldingIntervals.h"

#include <QMap>

namespace seatwatch {

// One user's time on licence on one day of one host. While the user's stretch holds the day's
// latest sample the row is open: its time since the stretch began is not in the sums but is the
// day's covered time (DaySampling) less what it was when the stretch began, so a run that adds
// a sample need not touch the row. An open row's lastAt is the sample that opened it; the user
// was last seen at the day's latest sample.
struct UserDay {
    QString user;
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;
    QDateTime firstAt;
    QDateTime lastAt;
    bool open = false;
    qint64 openFromSecs = 0;
    qint64 openFromNoneFreeSecs = 0;

    bool operator==(const UserDay &o) const
    {
        return user == o.user && coveredSecs == o.coveredSecs && noneFreeSecs == o.noneFreeSecs
            && firstAt == o.firstAt && lastAt == o.lastAt && open == o.open && openFromSecs == o.openFromSecs
            && openFromNoneFreeSecs == o.openFromNoneFreeSecs;
    }
};

// How a day has been sampled so far: every gap between its samples (seconds -> how many), the
// period they give, its last sample with its free licences, and the seconds all its samples
// cover under that period (the last one covering one period), in all and while none was free.
struct DaySampling {
    QMap<qint64, int> gaps;
    QDateTime lastAt; // invalid: no sample yet
    int lastAvailable = 0;
    qint64 coveredSecs = 0;
    qint64 noneFreeSecs = 0;

    qint64 period() const;
    // Adds a sample later than lastAt. The covered seconds hold only while the period stays as
    // it was; a caller whose append changes the period computes the day again (sampledDay).
    void append(const QDateTime &at, int available);
    // "60:1379 120:2", as license_daily.gap_counts keeps it.
    QString gapText() const;
    static QMap<qint64, int> gapsFromText(const QString &text);
};

// The sampling of one day's samples (sortedTimes ascending; available: each one's free licences).
DaySampling sampledDay(const QVector<QDateTime> &sortedTimes, const QVector<int> &available);

// The figures of one day's samples (sortedTimes ascending, all of one day; available: each
// sample's free licences) from the day's holding intervals, sorted by user; a user whose
// stretch holds the day's last sample has an open row.
QVector<UserDay> userDaysOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                            const QVector<HoldingInterval> &intervals);

} // namespace seatwatch
