#pragma once
// One licence host's year at one sample a minute (525,600 samples) with 25 users at a time,
// drawn from 60 eight-character names in sessions: each minute an active user ends the
// session with a chance of 1 in 90 (sessions of an hour and a half on average), and a user not
// on licence takes the seat. Deterministic: the same year on every run.
#include "archive/ArchiveTypes.h"
#include "archive/SampleArchive.h"

#include <QStringList>

#include <functional>

namespace seatwatch {

constexpr int HostYearMinutes = 365 * 24 * 60;

// Calls sink with each sample in time order; stops early when it returns false.
inline bool generateHostYear(const std::function<bool(const ArchiveSample &)> &sink)
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names.append(QStringLiteral("usr%1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0'))); // 8 characters
    quint64 rng = 88172645463325252ull;
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return rng;
    };
    QVector<int> active, idle;
    for (int i = 0; i < 60; ++i)
        (i < 25 ? active : idle).append(i);
    const QDateTime start = naiveTime(QDate(2026, 1, 1), QTime(0, 0));
    for (int m = 0; m < HostYearMinutes; ++m) {
        for (int &seat : active) {
            if (next() % 90 == 0) {
                const int pick = int(next() % quint64(idle.size()));
                std::swap(seat, idle[pick]);
            }
        }
        QStringList users;
        for (int u : std::as_const(active))
            users.append(names.at(u));
        ArchiveSample s;
        s.host = QStringLiteral("licsrv01");
        s.takenAt = start.addSecs(60LL * m);
        s.maxLicences = 25;
        s.inUse = 25;
        s.available = 0;
        s.users = users.join(QLatin1Char(' '));
        if (!sink(s))
            return false;
    }
    return true;
}

// The year stored a week at a time, as an import would, with the statistics an import (and, on
// an archive filled over a year, autovacuum) leaves.
inline bool storeHostYear(SampleArchive &archive, QString *error)
{
    QVector<ArchiveSample> week;
    const bool ok = generateHostYear([&](const ArchiveSample &s) {
        week.append(s);
        if (week.size() < 7 * 1440)
            return true;
        const bool stored = archive.storeBatch(week, error);
        week.clear();
        return stored;
    });
    return ok && (week.isEmpty() || archive.storeBatch(week, error)) && archive.refreshStatistics(error);
}

} // namespace seatwatch
