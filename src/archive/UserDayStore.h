#pragma once
// license_user_daily, per host, day and user the seconds on licence, the seconds of them while
// none was free and the first and last sample listing the user (UserDayFigures.h), with the
// day's sampling state and covered seconds in license_daily; written inside the caller's
// transaction. A user still on licence at the day's latest sample has an open row, so the
// collector's run of one sample writes only the rows of the users who came or went and the
// day's state; other writes, a changed period, or rows not as the holdings say compute the day
// again from its rows. Every failure is false plus a reason; the caller's transaction then
// rolls back, so the figures never disagree with the samples.
#include "archive/ArchiveSql.h"
#include "archive/BulkCopy.h"
#include "archive/HoldingStore.h"
#include "archive/UserDayFigures.h"

namespace seatwatch {

// After storeBatch wrote sortedNew (one host, ascending), its holdings and its daily roll-ups:
// lastBefore is the host's latest sample before the batch (invalid when it had none); change,
// when given, is who came and went as moveHoldingsOn moved the holdings on to the one sample.
bool storeUserDays(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDateTime &lastBefore,
                   const QVector<ArchiveSample> &sortedNew, const HoldingChange *change, QString *error);

// The columns of license_user_daily as written whole, and one row of them.
QStringList userDayColumns();
void appendUserDay(BulkRows &rows, const QString &host, const QString &dayText, const UserDay &u);

// One day's rows and state again from its sample rows and holdings.
bool refreshUserDay(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &day, QString *error);

// Every day of every host (the migration to version 4).
bool fillUserDays(QSqlDatabase &db, ArchiveDialect dialect, QString *error);

// Reading (UserDayQueries.cpp). Per user, sorted by name, the sums over the whole days from..to;
// over every host when host is empty.
bool readUserHours(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                   QVector<UserTime> &users, QString *error);
// The same over every host on SQLite, summed as the rows are read (UserHoursScan.cpp).
bool scanAllHostsUserHours(QSqlDatabase &db, const QDate &from, const QDate &to, QVector<UserTime> &users, QString *error);
// How many users were seen in the whole days from..to; at any host when host is empty.
bool countDistinctUsers(QSqlDatabase &db, const QString &host, const QDate &from, const QDate &to, int &count,
                        QString *error);
// host's sampling period over the whole days from..to: the median of every day's gaps together
// (license_daily.gap_counts); the default period when they hold none.
bool readSamplingPeriod(QSqlDatabase &db, const QString &host, const QDate &from, const QDate &to, qint64 &secs,
                        QString *error);
// Each day's users, sorted, for the days from..to that had any.
bool readDayUsers(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, const QDate &from, const QDate &to,
                  QMap<QDate, QStringList> &users, QString *error);

} // namespace seatwatch
