#pragma once
// "All hosts" from license_hourly summed by the database: per hour, every host's rows merged as
// one bucket and counted in the pool as PoolHours does (a host's hour with samples by its taken
// figures, a covered one without by its stand-in), so a year of fifty hosts comes back as 8,760
// rows instead of 438,000. Each host's latest day, which the table does not keep, is gathered
// from its samples and added here. Reads only; a failure is false plus a reason and leaves
// `pool` partly filled.
#include "archive/ArchiveSql.h"
#include "planning/PoolHours.h"

namespace seatwatch {

// A host's latest sample, whose day and the hours after its start the sum leaves out.
struct HostCut {
    QString host;
    QDateTime last;
};

// The pool per hour over the whole days from..to from the stored rows, without the rows of each
// cut host from its latest day's start on.
bool readPoolHours(QSqlDatabase &db, ArchiveDialect dialect, const QDate &from, const QDate &to,
                   const QVector<HostCut> &cuts, PoolHours &pool, QString *error);

// The same in buckets of a day (PoolSum::fromHours with a day's length and every hour kept): per
// host its own peak, maximum and fewest free of the day, then the hosts added; buckets ascending.
bool readPoolDays(QSqlDatabase &db, ArchiveDialect dialect, const QStringList &hosts, const QDate &from,
                  const QDate &to, const QVector<HostCut> &cuts, QVector<PoolBucket> &days, QString *error);

// host's latest stored hour with samples that the scope keeps, before `before` (invalid: the
// scope's end), and its maximum there; latest.hour unset when there is none.
bool readLatestHour(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const PlanningScope &scope,
                    const QDateTime &before, HostLatest &latest, QString *error);

} // namespace seatwatch
