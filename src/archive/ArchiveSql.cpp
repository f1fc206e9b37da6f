/*
 * Helpers that every archive store uses to run SQL on SQLite or PostgreSQL. Each runner takes a
 * purpose and, on failure, returns false and writes "purpose failed: reason" to error when one is
 * given. Dialect helpers turn time columns into one text form and pass a list of names as a single
 * bound value. execBound writes the values into the statement text on PostgreSQL and binds them
 * elsewhere. WriteTransaction rolls back in its destructor unless commit succeeded.
 */
#include "archive/ArchiveSql.h"

#include "archive/ArchiveTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

namespace seatwatch {

namespace {

// Always returns false, so callers can end with return fail(...); with a null error only the false
// remains.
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
    // The server's own message comes first; Qt's generic text is used only when the server gave
    // none.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString timeText(ArchiveDialect dialect, const QString &column)
{
    // to_char makes PostgreSQL return the timestamp as text in the form SQLite hands back
    // unchanged.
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
    // The first 13 characters of "YYYY-MM-DD HH:MM:SS" are "YYYY-MM-DD HH", the same text to_char
    // gives with 'YYYY-MM-DD HH24'.
    return QStringLiteral("substr(%1, 1, 13)").arg(column);
}

QStringList sampleUserNames(const QString &users)
{
    // For "ann  bob ann", SkipEmptyParts drops the empty part between the two spaces and
    // removeDuplicates keeps the first "ann", giving ann, bob.
    QStringList names = users.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    names.removeDuplicates();
    return names;
}

QString namesValue(ArchiveDialect dialect, const QStringList &names)
{
    if (dialect == ArchiveDialect::Postgres)
        return names.join(QLatin1Char(' ')); // a name holds no space: the sample's text is split at them
    // On SQLite the names become a compact JSON array, which json_each in userAmongNames and
    // namesTable expands back into rows.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

QString userAmongNames(ArchiveDialect dialect)
{
    // The placeholder must be bound to namesValue of the same dialect: PostgreSQL splits at
    // spaces, SQLite parses JSON.
    return dialect == ArchiveDialect::Postgres ? QStringLiteral("user_name = ANY(string_to_array(?, ' '))")
                                               : QStringLiteral("user_name IN (SELECT value FROM json_each(?))");
}

QString namesTable(ArchiveDialect dialect)
{
    return dialect == ArchiveDialect::Postgres ? QStringLiteral("unnest(string_to_array(?, ' ')) AS names (user_name)")
                                               : QStringLiteral("(SELECT value AS user_name FROM json_each(?)) AS names");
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

bool distinctHosts(QSqlDatabase &db, const QString &table, QStringList &hosts, QString *error)
{
    QSqlQuery q(db);
    const QString purpose = QStringLiteral("reading the hosts");
    // The table name goes into the text unbound, so it must be a name the code itself supplies.
    if (!prepareSql(q, QStringLiteral("SELECT DISTINCT host FROM %1 ORDER BY host").arg(table), purpose, error)
        || !execSql(q, purpose, error))
        return false;
    hosts.clear();
    while (q.next())
        hosts.append(q.value(0).toString());
    return true;
}

namespace {

// sql with each ? outside a quoted literal replaced by its value as the driver quotes it.
QString withValues(const QSqlDriver &driver, const QString &sql, const QVariantList &values, bool *complete)
{
    QString out;
    out.reserve(sql.size() + values.size() * 12);
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        // A doubled quote inside a literal toggles the flag twice, so the flag stays correct
        // across escaped quotes.
        if (c == QLatin1Char('\'') )
            quoted = !quoted;
        if (c != QLatin1Char('?') || quoted) {
            out += c;
            continue;
        }
        // More placeholders than values: the text is abandoned and complete is set to false.
        if (next == values.size()) {
            *complete = false;
            return {};
        }
        const QVariant &v = values.at(next++);
        QSqlField field(QString(), v.metaType());
        field.setValue(v);
        // A null value is written as NULL whatever its type; formatValue quotes the rest.
        out += v.isNull() ? QStringLiteral("NULL") : driver.formatValue(field);
    }
    *complete = next == values.size();
    return out;
}

} // namespace

bool execBound(QSqlQuery &query, const QString &sql, const QVariantList &values, const QString &purpose,
               QString *error)
{
    if (query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        bool complete = false;
        const QString text = withValues(*query.driver(), sql, values, &complete);
        if (!complete) {
            if (error)
                *error = QStringLiteral("%1 failed: %2 values for the statement's placeholders").arg(purpose).arg(values.size());
            return false;
        }
        if (!query.exec(text))
            return fail(query.lastError(), purpose, error);
        return true;
    }
    // The statement is prepared again only when its text differs from the last, so a query reused
    // in a loop with the same SQL prepares once.
    if (query.lastQuery() != sql && !prepareSql(query, sql, purpose, error))
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    return execSql(query, purpose, error);
}

bool runForHostDays(QSqlQuery &query, const QString &sql, const QString &host, const QDate &from, const QDate &to,
                    const QString &purpose, QString *error)
{
    if (!prepareSql(query, sql, purpose, error))
        return false;
    // The SQL must hold three placeholders in this order: host, first day, last day.
    query.addBindValue(host);
    query.addBindValue(archiveDayText(from));
    query.addBindValue(archiveDayText(to));
    return execSql(query, purpose, error);
}

WriteTransaction::~WriteTransaction()
{
    // Runs only when begin succeeded and commit did not; the rollback's own error is dropped.
    if (m_open)
        runSql(m_db, QStringLiteral("ROLLBACK"), QStringLiteral("rollback"), nullptr);
}

bool WriteTransaction::begin(QString *error)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at the start. For Commit::Samples on PostgreSQL,
    // SET LOCAL turns synchronous commit off for this transaction only.
    const QString sql = m_dialect == ArchiveDialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
        : m_commit == Commit::Samples                        ? QStringLiteral("BEGIN; SET LOCAL synchronous_commit TO OFF")
                                                             : QStringLiteral("BEGIN");
    m_open = runSql(m_db, sql, QStringLiteral("starting a transaction"), error);
    return m_open;
}

bool WriteTransaction::commit(QString *error)
{
    // When COMMIT fails, m_open stays true, so the destructor still rolls back.
    if (!runSql(m_db, QStringLiteral("COMMIT"), QStringLiteral("committing"), error))
        return false;
    m_open = false;
    return true;
}

bool latestSampleOf(QSqlDatabase &db, ArchiveDialect dialect, const QString &host, QDateTime &latest, QString *error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT %1 FROM license_sample_rows WHERE host = ? ORDER BY taken_at DESC LIMIT 1")
                          .arg(timeText(dialect, QStringLiteral("taken_at"))),
                   {host}, QStringLiteral("reading the last archived sample of %1").arg(host), error))
        return false;
    // A host without samples yields a null QDateTime and still returns true.
    latest = q.next() ? archiveTime(q.value(0).toString()) : QDateTime();
    return true;
}

} // namespace seatwatch
