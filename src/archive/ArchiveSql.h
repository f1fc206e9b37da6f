#pragma once
// Small helpers shared by the archive's statements: the two SQL dialects, running a statement
// with its failure turned into a reason, and a write transaction that rolls back unless
// committed. Every failure is false plus a reason naming the statement's purpose.
#include <QDate>
#include <QDateTime>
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

// A sample's users text as names, each once, in the order first listed.
QStringList sampleUserNames(const QString &users);
// User names bound as one value that the back end splits itself (a list of a few hundred bound
// values costs more to bind than the statement takes to run): namesValue gives that value,
// userAmongNames the condition "user_name is one of them", namesTable a table of them with the
// one column user_name, to select from. PostgreSQL looks a constant array up by hash; a
// subquery's rows it would compare with every row.
QString namesValue(ArchiveDialect dialect, const QStringList &names);
QString userAmongNames(ArchiveDialect dialect);
QString namesTable(ArchiveDialect dialect);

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

// The time of host's latest sample row; invalid when it has none.
bool latestSampleOf(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, QDateTime &latest, QString *error);

// The hosts of a table with a host column, sorted.
bool distinctHosts(QSqlDatabase &db, const QString &table, QStringList &hosts, QString *error);
// Runs sql with its ? placeholders taking values in order. SQLite prepares it (in-process and
// cheap; a query last prepared with the same text is bound again without preparing). To
// PostgreSQL the values go written into the text, quoted by the driver as its own prepared
// statements quote them: one round trip where a server-side PREPARE, EXECUTE and DEALLOCATE
// cost three.
bool execBound(QSqlQuery &query, const QString &sql, const QVariantList &values, const QString &purpose,
               QString *error);

// Prepares sql, binds host and the first and last day ("yyyy-MM-dd") in that order, and runs it.
bool runForHostDays(QSqlQuery &query, const QString &sql, const QString &host, const QDate &from, const QDate &to,
                    const QString &purpose, QString *error);

// SQLite takes the write lock at once (BEGIN IMMEDIATE), so a writer waits its turn under the
// busy timeout instead of failing half way. Rolls back on destruction unless committed.
// Samples commit as SQLite's synchronous=NORMAL does: PostgreSQL answers the commit before its
// log is on disk (flushed a moment later), since a commit lost in a crash is caught up from the
// day file; the transaction stays whole either way.
class WriteTransaction {
public:
    enum class Commit { Synced, Samples };
    WriteTransaction(QSqlDatabase &db, ArchiveDialect dialect, Commit commit = Commit::Synced)
        : m_db(db), m_dialect(dialect), m_commit(commit)
    {
    }
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    bool begin(QString *error);
    bool commit(QString *error);

private:
    QSqlDatabase &m_db;
    ArchiveDialect m_dialect;
    Commit m_commit;
    bool m_open = false;
};

} // namespace seatwatch
