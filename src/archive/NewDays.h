#pragma once
// Days of a host that the archive holds no sample of yet (an import's usual case), written whole
// from the samples at hand: their sample rows, holding intervals, daily roll-ups with their
// sampling state, per-user hours and hourly figures are computed here in one pass and written
// in bulk (BulkCopy), reading nothing back. The rows are the ones the sample-by-sample writer
// gives for the same samples. Runs inside the caller's transaction; a failure is false plus a
// reason, and the caller's rollback leaves none of these rows.
#include "archive/ArchiveSql.h"
#include "archive/ArchiveTypes.h"

#include <set>

namespace seatwatch {

// A sample row's columns and values in the order license_sample_rows' writers list them.
QStringList sampleRowColumns();
void appendSampleValues(QVariantList &values, const ArchiveSample &sample);

// The days of host from..to that the archive holds samples of.
bool daysWithSamples(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from,
                     const QDate &to, std::set<QDate> &days, QString *error);

// sortedSamples: one host, ascending, every sample of days the archive has none of, deltas
// computed. latestDay: the host's latest day with them, whose hourly figures are not kept (it is
// gathered from its samples when read).
bool writeNewDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                  const QVector<ArchiveSample> &sortedSamples, const QDate &latestDay, QString *error);

} // namespace seatwatch
