#pragma once
// Small helpers shared by the archive's statements: the two SQL dialects, running a statement
// with its failure turned into a reason, and a write transaction that rolls back unless
// committed. Every failure is false plus a reason naming the statement's purpose.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace seatwatch {

enum class ArchiveDialect { Sqlite, Postgres };

// Select expressions giving a timestamp column as "yyyy-MM-dd HH:mm:ss" and a date column as
// "yyyy-MM-dd" on both back ends (the drivers' own conversions would apply a time zone).
QString timeText(ArchiveDialect dialect, const QString &column);
QString dayText(ArchiveDialect dialect, const QString &column);
// The start of the hour of a timestamp column, as "yyyy-MM-dd HH".
QString hourText(ArchiveDialect dialect, const QString &column);

// Texts bound as values: a null QString would go to the database as NULL, and an empty user
// list is an empty text, not a missing one.
inline QString textValue(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// What went wrong, in the database's own words when it gave some.
QString sqlErrorText(const QSqlError &error);

bool runSql(QSqlDatabase &db, const QString &sql, const QString &purpose, QString *error);
bool prepareSql(QSqlQuery &query, const QString &sql, const QString &purpose, QString *error);
bool execSql(QSqlQuery &query, const QString &purpose, QString *error);
// Prepares sql, binds host and the first and last day ("yyyy-MM-dd") in that order, and runs it.
bool runForHostDays(QSqlQuery &query, const QString &sql, const QString &host, const QDate &from, const QDate &to,
                    const QString &purpose, QString *error);

// SQLite takes the write lock at once (BEGIN IMMEDIATE), so a writer waits its turn under the
// busy timeout instead of failing half way. Rolls back on destruction unless committed.
class WriteTransaction {
public:
    WriteTransaction(QSqlDatabase &db, ArchiveDialect dialect) : m_db(db), m_dialect(dialect) {}
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    bool begin(QString *error);
    bool commit(QString *error);

private:
    QSqlDatabase &m_db;
    ArchiveDialect m_dialect;
    bool m_open = false;
};

} // namespace seatwatch
