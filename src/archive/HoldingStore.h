#pragma once
// license_holdings, the archive's record of who held a licence when (see HoldingIntervals.h),
// written inside the caller's transaction. An interval still held at its host's latest sample
// is kept open (end_at is openHoldingEnd) and read as ending at that sample, so the
// collector's run touches only the users who came or went, not every holder. Other writes
// close a host's open intervals first, extend or rewrite them as closed ones and open those
// reaching the host's latest sample again. Every failure is false plus a reason; the caller's
// transaction then rolls back, so intervals and samples never disagree.
#include "archive/ArchiveSql.h"
#include "archive/HoldingIntervals.h"

namespace seatwatch {

// The end of an interval still held at its host's latest sample. Written into the statements,
// not bound: the partial index license_holdings_open is chosen only for its own predicate.
inline const QString openHoldingEnd = QStringLiteral("9999-12-31 23:59:59");

// Who a sample's holdings moved on from the sample before: users whose stretch ended there and
// users whose stretch begins at the sample.
struct HoldingChange {
    QStringList left;
    QStringList came;
};

// The collector's usual run: one sample of the same day after the host's latest (lastBefore).
// The open intervals of users it no longer lists end at lastBefore; its newcomers open theirs.
bool moveHoldingsOn(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const ArchiveSample &sample, HoldingChange &change, QString *error);
// Every other write: the host's open intervals end at its latest sample (lastBefore) before it,
// and those ending at its latest sample afterwards (latest) are open again.
bool closeOpenHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                       QString *error);
bool reopenHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &latest,
                    QString *error);

// sortedNew: samples of host, all later than lastBefore (the host's latest sample before them;
// invalid when it has none), its open intervals closed.
bool appendHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                    const QVector<ArchiveSample> &sortedNew, QString *error);

// The day's intervals again from its sample rows (already written) and users: the users of
// `changed` (samples of that day) as given, every other sample's as the intervals held them.
bool rewriteDayHoldings(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day,
                        const QVector<ArchiveSample> &changed, QString *error);

// The intervals of host that reach into [from, to), open ones ending at the host's latest sample.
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
// Opens the intervals that reach each host's latest sample (the migration to version 8).
bool openLatestHoldings(QSqlDatabase &db, ArchiveDialect dialect, QString *error);

} // namespace seatwatch
