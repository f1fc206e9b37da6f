#pragma once
// "All hosts" from license_hourly: every host's rows read once, as they lie (grouping or
// ordering them would make SQLite sort every row), and added into the pool as they come, per
// hour as PoolHours takes them or per day as PoolSum does. The rows a day's last cover puts into
// the next day's first hours are merged per host with that day's own row first. Each host's
// latest day, which the table does not keep, is gathered from its samples by the caller. Reads
// only; a failure is false plus a reason and leaves `pool` partly filled.
#include "archive/ArchiveSql.h"
#include "planning/PoolHours.h"

namespace seatwatch {

// A host's latest sample, whose day and the hours after its start the sum leaves out.
struct HostCut {
    QString host;
    QDateTime last;
};

// The pool per hour over the whole days from..to from the stored rows, without the rows of each
// cut host from its latest day's start on (a host's own days end before its latest one).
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
