#pragma once
// The database module: opens a connection from a Jet connection string and runs one SQL
// statement on it. Both procedures catch their own failures and return which step failed,
// on what path, and the driver's description; the caller decides what to tell the user.
#include "db/DbConnection.h"
#include "db/DbRecordset.h"

namespace seatwatch {

struct DbResult {
    enum class Failed { Nothing, Connect, Execute };
    Failed failed = Failed::Nothing;
    QString path;        // Connect: the database file
    QString description; // the driver's reason

    bool ok() const { return failed == Failed::Nothing; }
};

// "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=" followed directly by path.
QString jetConnectionString(const QString &path);

// Replaces connection with a new one and opens it on the database file at path. On failure
// connection holds the new, unopened connection.
DbResult connectDB(const QString &path, DbConnectionPtr &connection);

// Replaces recordset with a new one and runs sql on connection (dynamic cursor).
DbResult tExecuteSQL(const QString &sql, DbRecordsetPtr &recordset, const DbConnectionPtr &connection);

} // namespace seatwatch
