#pragma once
// Keeps license_daily in step with license_samples: the roll-up of a host's day is computed
// again from that day's samples after every write touching it, inside the writer's
// transaction. A failure is false plus a reason; the caller's transaction then rolls back, so
// samples and roll-ups never disagree.
#include "archive/ArchiveSql.h"
#include "archive/ArchiveTypes.h"

#include <QDate>

namespace seatwatch {

// The columns of a roll-up as rollupFromRow reads them, from its column `first` on.
QString rollupColumns(ArchiveDialect dialect);
DailyRollup rollupFromRow(const QSqlQuery &q, int first, const QDate &day);

// On PostgreSQL, waits for the transaction lock of one host's day, so that two writers of the
// same day compute its roll-up one after the other. Nothing on SQLite (one writer at a time).
bool lockDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error);

// Computes the roll-up of host's day from its sample rows and stores it (removes
// it if none).
bool refreshDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error);

// Adds samples stored after every earlier sample of host's day to its roll-up, reading only
// the roll-up itself: a collector's run costs the same at any hour.
bool extendDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
               const QVector<ArchiveSample> &later, QString *error);

// Every roll-up again from all samples of a version-2 archive (the migration to it).
bool rebuildRollups(QSqlDatabase &db, ArchiveDialect dialect, QString *error);

} // namespace seatwatch
