#pragma once
// license_hourly: each host's samples gathered per clock hour (planning/HourBuckets), kept for
// every day before the host's latest one, so that the capacity views over a year read 8,760
// small rows instead of half a million samples. A day's rows are computed from its sample rows
// once a later day has a sample, and again whenever samples are written into it. The host's
// latest day is gathered from its samples when read. Writes run inside the caller's
// transaction; a failure is false plus a reason, and the caller's rollback leaves rows and
// buckets agreeing.
#include "archive/ArchiveSql.h"
#include "planning/HourBuckets.h"

#include <QDateTime>

#include <set>

namespace seatwatch {

// After a batch wrote days `written` of host (sample rows already stored); lastBefore: the
// host's latest sample before the batch (invalid when it had none). Reads nothing unless the
// batch completes a day or writes into a past one: the collector's usual run costs nothing here.
bool refreshHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const std::set<QDate> &written,
                   const QDateTime &lastBefore, QString *error);

// host's buckets for the hours of the days from..to, ascending; last: the host's latest
// sample (invalid when it has none), whose day is gathered from the samples.
bool readHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                const QDateTime &last, QVector<HourBucket> &buckets, QString *error);

// The figures of days that have none stored yet, in bulk.
bool insertHourly(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                  const QVector<QPair<QDate, QVector<HourBucket>>> &days, QString *error);

// Every host's stored days again from the sample rows (the migration that adds the table).
bool rebuildHourly(QSqlDatabase &db, ArchiveDialect dialect, QString *error);

} // namespace seatwatch
