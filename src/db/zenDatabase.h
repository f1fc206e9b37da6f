#pragma once
// The database module: opens a connection from a Jet connection string and runs one SQL
// statement on it. Both procedures catch their own failures and tell the user in their own
// critical boxes ("Error Connecting to Database..", "Error...") through the MessageSink.
#include "db/DbConnection.h"
#include "db/DbRecordset.h"
#include "util/MessageSink.h"

namespace seatwatch {

// "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=" followed directly by path.
QString jetConnectionString(const QString &path);

// Replaces connection with a new one and opens it on the database file at path. On failure
// shows "Could not connect to Database" with the path and returns false; connection then
// holds the new, unopened connection.
bool connectDB(const QString &path, DbConnectionPtr &connection, MessageSink &sink);

// Replaces recordset with a new one and runs sql on connection (dynamic cursor). A failure is
// shown as "Error:<description>" / "Could not execute SQL:tExecuteSQL()"; the caller is not told.
void tExecuteSQL(const QString &sql, DbRecordsetPtr &recordset, const DbConnectionPtr &connection,
                 MessageSink &sink);

} // namespace seatwatch
