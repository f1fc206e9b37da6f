/*
 * Runs one statement on a shared open connection and keeps the executed query alongside it. open
 * first drops the previous query and connection and clears the error, so a failed open leaves the
 * recordset closed with only the new error.
 */
#include "db/DbRecordset.h"

#include <QSqlError>

namespace seatwatch {

bool DbRecordset::fail(const QString &description)
{
    m_error = {errnum::Unspecified, QStringLiteral("DbRecordset"), description};
    return false;
}

bool DbRecordset::open(const QString &source, const DbConnectionPtr &activeConnection, CursorType cursor)
{
    m_query.reset();
    m_connection.reset();
    m_error = {};
    if (!activeConnection || !activeConnection->isOpen())
        return fail(QStringLiteral("Operation is not allowed when the connection is closed."));
    if (source.trimmed().isEmpty())
        return fail(QStringLiteral("No SQL statement was given."));

    m_connection = activeConnection;
    QSqlQuery query(m_connection->database());
    // Must be set before exec to take effect on this query.
    query.setForwardOnly(cursor == CursorType::ForwardOnly);
    if (!query.exec(source)) {
        const QString description = query.lastError().text();
        return fail(description.isEmpty() ? QStringLiteral("The statement failed.") : description);
    }
    // Stored only on success, so isOpen is true only after a statement ran.
    m_query = std::move(query);
    return true;
}

} // namespace seatwatch
