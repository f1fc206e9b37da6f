#pragma once
// A user's time on licence: the hours alone, as the daily and monthly reports list their top
// users (most first), and the whole figures the archive answers per host and range and the
// planning views show. Plain values; nothing here fails.
#include <QDateTime>
#include <QString>

#include <QtGlobal>

namespace seatwatch {

struct UserHours {
    QString user;
    double hours = 0;
};

// One user's time on licence at one host over a range, counted by SampleCoverage's rule.
struct UserTime {
    QString user;
    double hours = 0;
    double hoursNoneFree = 0; // of them, while no licence was free
    int daysSeen = 0;
    QDateTime firstSeen;
    QDateTime lastSeen;

    bool operator==(const UserTime &o) const
    {
        return user == o.user && qAbs(hours - o.hours) < 1e-9 && qAbs(hoursNoneFree - o.hoursNoneFree) < 1e-9
            && daysSeen == o.daysSeen && firstSeen == o.firstSeen && lastSeen == o.lastSeen;
    }
};

} // namespace seatwatch
