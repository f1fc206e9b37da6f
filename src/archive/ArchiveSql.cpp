#include "archive/ArchiveSql.h"

#include "archive/ArchiveTypes.h"

#include <QSqlError>

namespace seatwatch {

namespace {

bool fail(const QSqlError &e, const QString &purpose, QString *error)
{
    if (error) {
        const QString text = sqlErrorText(e);
        *error = QStringLiteral("%1 failed: %2").arg(purpose, text.isEmpty() ? QStringLiteral("unknown error") : text);
    }
    return false;
}

} // namespace

QString sqlErrorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString timeText(ArchiveDialect dialect, const QString &column)
{
    if (dialect == ArchiveDialect::Postgres)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
    return column;
}

QString dayText(ArchiveDialect dialect, const QString &column)
{
    if (dialect == ArchiveDialect::Postgres)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
    return column;
}

QString hourText(ArchiveDialect dialect, const QString &column)
{
    if (dialect == ArchiveDialect::Postgres)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24')").arg(column);
    return QStringLiteral("substr(%1, 1, 13)").arg(column);
}

bool runSql(QSqlDatabase &db, const QString &sql, const QString &purpose, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(q.lastError(), purpose, error);
    return true;
}

bool prepareSql(QSqlQuery &query, const QString &sql, const QString &purpose, QString *error)
{
    if (!query.prepare(sql))
        return fail(query.lastError(), purpose, error);
    return true;
}

bool execSql(QSqlQuery &query, const QString &purpose, QString *error)
{
    if (!query.exec())
        return fail(query.lastError(), purpose, error);
    return true;
}

bool runForHostDays(QSqlQuery &query, const QString &sql, const QString &host, const QDate &from, const QDate &to,
                    const QString &purpose, QString *error)
{
    if (!prepareSql(query, sql, purpose, error))
        return false;
    query.addBindValue(host);
    query.addBindValue(archiveDayText(from));
    query.addBindValue(archiveDayText(to));
    return execSql(query, purpose, error);
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        runSql(m_db, QStringLiteral("ROLLBACK"), QStringLiteral("rollback"), nullptr);
}

bool WriteTransaction::begin(QString *error)
{
    const QString sql = m_dialect == ArchiveDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    m_open = runSql(m_db, sql, QStringLiteral("starting a transaction"), error);
    return m_open;
}

bool WriteTransaction::commit(QString *error)
{
    if (!runSql(m_db, QStringLiteral("COMMIT"), QStringLiteral("committing"), error))
        return false;
    m_open = false;
    return true;
}

} // namespace seatwatch
