#pragma once
// The result of one SQL statement run on a DbConnection. Holds its connection so the query
// never outlives it. No rows are locked ahead of a change: each statement commits on its
// own (optimistic locking). Failures return false with their description in lastError().
#include "db/DbConnection.h"
#include "util/ErrorInfo.h"

#include <QSqlQuery>

#include <memory>
#include <optional>

namespace seatwatch {

class DbRecordset {
public:
    // Dynamic: the rows can be walked both ways; ForwardOnly: once, from the first.
    enum class CursorType { ForwardOnly, Dynamic };

    DbRecordset() = default;
    DbRecordset(const DbRecordset &) = delete;
    DbRecordset &operator=(const DbRecordset &) = delete;

    // Runs source on activeConnection, which must be open. Replaces what was opened before.
    bool open(const QString &source, const DbConnectionPtr &activeConnection,
              CursorType cursor = CursorType::Dynamic);
    bool isOpen() const { return m_query.has_value(); }

    const DbConnectionPtr &activeConnection() const { return m_connection; }
    // Rows changed by the statement, -1 when it was no change or failed.
    int rowsAffected() const { return m_query ? m_query->numRowsAffected() : -1; }
    const ErrorInfo &lastError() const { return m_error; }

private:
    bool fail(const QString &description);

    // Declared first so that it goes last: the query still needs the connection.
    DbConnectionPtr m_connection;
    std::optional<QSqlQuery> m_query;
    ErrorInfo m_error;
};

using DbRecordsetPtr = std::shared_ptr<DbRecordset>;

} // namespace seatwatch
