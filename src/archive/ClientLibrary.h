#pragma once
// The client libraries behind Qt's SQL drivers, for the few calls Qt has no interface for:
// COPY on PostgreSQL, WAL handling and prepared statements on SQLite. They are resolved at run
// time from the copy the driver itself loaded, never linked: a collector run that archives
// nothing, or only to SQLite, then loads no libpq with its TLS, Kerberos and LDAP libraries
// (about 3 ms of every run), and the handle Qt gives out belongs to the very library called.
// Each getter is null when its library or one of its functions cannot be found; it is resolved
// once per process and safe to call from any thread.
#include <QSqlDatabase>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace seatwatch {

struct PgFunctions {
    decltype(&::PQexec) exec = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQputCopyData) putCopyData = nullptr;
    decltype(&::PQputCopyEnd) putCopyEnd = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
};

struct SqliteFunctions {
    decltype(&::sqlite3_db_config) dbConfig = nullptr;
    decltype(&::sqlite3_wal_hook) walHook = nullptr;
    decltype(&::sqlite3_wal_checkpoint_v2) walCheckpoint = nullptr;
    decltype(&::sqlite3_busy_timeout) busyTimeout = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare = nullptr;
    decltype(&::sqlite3_bind_null) bindNull = nullptr;
    decltype(&::sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&::sqlite3_bind_text) bindText = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&::sqlite3_column_type) columnType = nullptr;
    decltype(&::sqlite3_column_count) columnCount = nullptr;
    decltype(&::sqlite3_column_text) columnText = nullptr;
    decltype(&::sqlite3_column_bytes) columnBytes = nullptr;
};

// libpq, as Qt's PostgreSQL driver loads it.
const PgFunctions *pgFunctions();
// SQLite, as Qt's SQLite driver loads it.
const SqliteFunctions *sqliteFunctions();

// The SQLite connection under Qt's driver; null when db is no open SQLite connection.
sqlite3 *sqliteConnection(const QSqlDatabase &db);

} // namespace seatwatch
