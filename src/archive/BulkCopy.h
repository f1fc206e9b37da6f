#pragma once
// Many new rows of one archive table written at once inside the caller's transaction: on
// PostgreSQL through COPY on the connection Qt already holds (this is the one place that speaks
// libpq itself), on SQLite through one statement prepared once and run for each row. The rows
// must be new: COPY knows no ON CONFLICT, so a row that exists fails the whole copy. A failure
// is false plus the server's reason, and the caller's transaction must then roll back; nothing
// half-copied is left once it has.
#include "archive/ArchiveSql.h"

#include <QByteArray>
#include <QVariant>

#include <functional>

namespace seatwatch {

// The rows of one table, field by field in the order of its columns: a null QVariant is NULL.
class BulkRows {
public:
    explicit BulkRows(QStringList columns) : m_columns(std::move(columns)) {}

    BulkRows &operator<<(const QVariant &value)
    {
        m_values.append(value);
        return *this;
    }
    void reserve(qsizetype rows) { m_values.reserve(rows * m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    const QVariantList &values() const { return m_values; }
    QVariantList &values() { return m_values; }
    qsizetype rows() const { return m_columns.isEmpty() ? 0 : m_values.size() / m_columns.size(); }

private:
    QStringList m_columns;
    QVariantList m_values;
};

// One row's fields in COPY's text format, appended to out: tab-separated, ended by a newline,
// NULL as \N, and backslash, tab, newline and carriage return escaped, so no user name can
// break a row apart.
void appendCopyRow(QByteArray &out, const QVariant *fields, qsizetype count);

// Writes rows into table (a whole number of rows, else nothing is written and false). meanwhile,
// when given, runs once the rows are on their way and before the outcome is awaited, so the
// caller computes its next rows while the server takes these in; it must not use the
// connection. It does not run when sending fails.
bool bulkInsert(QSqlDatabase &db, ArchiveDialect dialect, const QString &table, const BulkRows &rows,
                const QString &purpose, QString *error, const std::function<void()> &meanwhile = {});

} // namespace seatwatch
