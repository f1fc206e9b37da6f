#pragma once
// Counts every sample's denials and revocations again from the totals the archive keeps, in
// the order the samples were taken, and brings the daily figures of the days whose counts
// changed in step; the hourly figures are the caller's to compute again (the migration that
// runs this rebuilds them all). Archives written outside UTC before the collector compared the
// server's start time in one clock took every run for a server restart and stored the whole
// total as the run's events; the totals themselves were stored right, so nothing is guessed.
// Runs inside the caller's transaction; a failure is false plus a reason and the caller's
// rollback leaves every count as it was.
#include "archive/ArchiveSql.h"

namespace seatwatch {

// rowsChanged, when given, receives the number of sample rows whose counts changed.
bool recountEvents(QSqlDatabase &db, ArchiveDialect dialect, QString *error, qint64 *rowsChanged = nullptr);

} // namespace seatwatch
