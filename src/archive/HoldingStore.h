#pragma once
// license_holdings, the archive's record of who held a licence when (see HoldingIntervals.h),
// written inside the caller's transaction. Appending samples after a host's last one extends
// the intervals still open at it and adds the new ones, reading nothing but those; samples
// written into the middle of a day rewrite that day's intervals. Every failure is false plus a
// reason; the caller's transaction then rolls back, so intervals and samples never disagree.
#include "archive/ArchiveSql.h"
#include "archive/HoldingIntervals.h"

namespace seatwatch {

// sortedNew: samples of host, all later than lastBefore (the host's latest sample before them;
// invalid when it has none).
bool appendHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const QVector<ArchiveSample> &sortedNew, QString *error);

// The day's intervals again from its sample rows (already written) and users: the users of
// `changed` (samples of that day) as given, every other sample's as the intervals held them.
bool rewriteDayHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                        const QVector<ArchiveSample> &changed, QString *error);

// The intervals of host that reach into [from, to).
bool readHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &from,
                  const QDateTime &to, QVector<HoldingInterval> &intervals, QString *error);

bool insertHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host,
                    const QVector<HoldingInterval> &intervals, QString *error);

// host's sample times (naive) and free licences with from <= taken_at < to, ascending: what
// the coverage rule needs besides the intervals.
bool readSampleTimes(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &from,
                     const QDateTime &to, QVector<QDateTime> &times, QVector<int> &available, QString *error);

} // namespace seatwatch

namespace seatwatch {

// The intervals of every sample kept in a version-2 license_samples' users text (the
// migration to version 3). Reads one stream and writes after it, so it works on both back ends.
bool fillHoldingsFromUsers(QSqlDatabase &db, ArchiveDialect dialect, QString *error);

} // namespace seatwatch
