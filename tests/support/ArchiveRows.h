#pragma once
// What the tests compare the archive with: its rows in time order, and a day file's samples
// read the way the import reads them, and per-user hours as the samples give them. Users are
// compared as sorted sets of names: the archive keeps who held a licence when, not the order a
// report listed them in.
#include "archive/ArchiveImport.h"
#include "archive/HoldingIntervals.h"
#include "archive/SampleArchive.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>

inline QString sortedUsers(const QString &users)
{
    QStringList names = users.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    names.sort();
    names.removeDuplicates();
    return names.join(QLatin1Char(' '));
}

inline QVector<seatwatch::ArchiveSample> archivedRows(seatwatch::SampleArchive &archive)
{
    QVector<seatwatch::ArchiveSample> rows;
    QSqlQuery q(archive.database());
    q.exec(QStringLiteral("SELECT host, %1, max_licences, in_use, available, users FROM license_samples"
                          " ORDER BY host, taken_at")
               .arg(seatwatch::timeText(archive.dialect(), QStringLiteral("taken_at"))));
    while (q.next())
        rows.append({q.value(0).toString(), seatwatch::archiveTime(q.value(1).toString()), q.value(2).toInt(),
                     q.value(3).toInt(), q.value(4).toInt(), sortedUsers(q.value(5).toString())});
    return rows;
}

inline QVector<seatwatch::ArchiveSample> dayFileSamples(const QString &programFolder, const QDate &day)
{
    QVector<seatwatch::ArchiveSample> samples;
    QFile file(seatwatch::ProgramFolder(programFolder).dayFile(day));
    seatwatch::ImportReport report;
    if (file.open(QIODevice::ReadOnly))
        seatwatch::readDayFile(file, file.fileName(), samples, report, nullptr);
    for (seatwatch::ArchiveSample &s : samples)
        s.users = sortedUsers(s.users);
    return samples;
}

// Per user, sorted by name, what one host's samples (ascending) of the whole days from..to
// give: each day counted on its own by userHoursOf over the day's samples and intervals, the
// days summed.
inline QVector<seatwatch::UserTime> userTimesOfSamples(const QVector<seatwatch::ArchiveSample> &sortedSamples,
                                                        const QDate &from, const QDate &to)
{
    using namespace seatwatch;
    QMap<QDate, QVector<ArchiveSample>> days;
    for (const ArchiveSample &s : sortedSamples)
        if (s.takenAt.date() >= from && s.takenAt.date() <= to)
            days[s.takenAt.date()].append(s);
    QMap<QString, UserTime> sums;
    for (const QVector<ArchiveSample> &day : std::as_const(days)) {
        QVector<QDateTime> times;
        QVector<int> available;
        for (const ArchiveSample &s : day) {
            times.append(s.takenAt);
            available.append(s.available);
        }
        for (const UserTime &u : userHoursOf(times, available, holdingIntervals(day))) {
            UserTime &sum = sums[u.user];
            sum.user = u.user;
            sum.hours += u.hours;
            sum.hoursNoneFree += u.hoursNoneFree;
            sum.daysSeen += u.daysSeen;
            sum.firstSeen = sum.firstSeen.isValid() ? std::min(sum.firstSeen, u.firstSeen) : u.firstSeen;
            sum.lastSeen = std::max(sum.lastSeen, u.lastSeen);
        }
    }
    return sums.values().toVector();
}
