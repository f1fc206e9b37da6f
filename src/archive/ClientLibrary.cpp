/*
 * Finds libpq and SQLite at run time and fills a table of function pointers for each.
 * clientLibrary loads the library under its platform's name, resolve looks up one symbol, and each
 * getter builds its table once in a function-local static. sqliteConnection unwraps the raw SQLite
 * handle from Qt's driver, so the SQLite table can be called on the very connection Qt holds.
 */
#include "archive/ClientLibrary.h"

#include <QLibrary>
#include <QSqlDriver>
#include <QVariant>

#include <memory>

namespace seatwatch {

namespace {

// Unix names the library by its soname (the driver was built against that major version);
// Windows has one unversioned DLL.
std::unique_ptr<QLibrary> clientLibrary(const QString &unixName, int major, const QString &windowsName)
{
#ifdef Q_OS_WIN
    Q_UNUSED(unixName);
    Q_UNUSED(major);
    auto library = std::make_unique<QLibrary>(windowsName);
#else
    Q_UNUSED(windowsName);
    // QLibrary adds the major version to the file name, so "pq" with 5 asks for libpq.so.5 and
    // "sqlite3" with 0 asks for libsqlite3.so.0.
    auto library = std::make_unique<QLibrary>(unixName, major);
#endif
    // Null when loading fails, which makes the getter that called it return null as well.
    return library->load() ? std::move(library) : nullptr;
}

// Casts the looked-up symbol to the exact pointer type of the table's field; false when the
// library has no such symbol.
template <typename F>
bool resolve(QLibrary &library, F &function, const char *name)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

} // namespace

const PgFunctions *pgFunctions()
{
    static const std::unique_ptr<PgFunctions> functions = []() -> std::unique_ptr<PgFunctions> {
        // Never unloaded: the driver holds it anyway.
        const std::unique_ptr<QLibrary> library =
            clientLibrary(QStringLiteral("pq"), 5, QStringLiteral("libpq"));
        auto f = std::make_unique<PgFunctions>();
        // The chain stops at the first missing symbol and the whole table is dropped, so a caller
        // never gets one with some pointers null.
        if (!library || !resolve(*library, f->exec, "PQexec") || !resolve(*library, f->resultStatus, "PQresultStatus")
            || !resolve(*library, f->resultErrorMessage, "PQresultErrorMessage")
            || !resolve(*library, f->clear, "PQclear") || !resolve(*library, f->putCopyData, "PQputCopyData")
            || !resolve(*library, f->putCopyEnd, "PQputCopyEnd") || !resolve(*library, f->getResult, "PQgetResult")
            || !resolve(*library, f->errorMessage, "PQerrorMessage"))
            return nullptr;
        return f;
    }();
    return functions.get();
}

const SqliteFunctions *sqliteFunctions()
{
    static const std::unique_ptr<SqliteFunctions> functions = []() -> std::unique_ptr<SqliteFunctions> {
        const std::unique_ptr<QLibrary> library =
            clientLibrary(QStringLiteral("sqlite3"), 0, QStringLiteral("sqlite3"));
        auto f = std::make_unique<SqliteFunctions>();
        if (!library || !resolve(*library, f->dbConfig, "sqlite3_db_config")
            || !resolve(*library, f->walHook, "sqlite3_wal_hook")
            || !resolve(*library, f->walCheckpoint, "sqlite3_wal_checkpoint_v2")
            || !resolve(*library, f->busyTimeout, "sqlite3_busy_timeout")
            || !resolve(*library, f->prepare, "sqlite3_prepare_v2") || !resolve(*library, f->bindNull, "sqlite3_bind_null")
            || !resolve(*library, f->bindInt64, "sqlite3_bind_int64")
            || !resolve(*library, f->bindText, "sqlite3_bind_text") || !resolve(*library, f->step, "sqlite3_step")
            || !resolve(*library, f->reset, "sqlite3_reset") || !resolve(*library, f->finalize, "sqlite3_finalize")
            || !resolve(*library, f->errmsg, "sqlite3_errmsg") || !resolve(*library, f->columnInt64, "sqlite3_column_int64")
            || !resolve(*library, f->columnType, "sqlite3_column_type")
            || !resolve(*library, f->columnCount, "sqlite3_column_count")
            || !resolve(*library, f->columnText, "sqlite3_column_text")
            || !resolve(*library, f->columnBytes, "sqlite3_column_bytes"))
            return nullptr;
        return f;
    }();
    return functions.get();
}

sqlite3 *sqliteConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle is a QVariant holding the connection pointer. Only the exact type name
    // "sqlite3*" is taken; anything else, a PostgreSQL handle included, gives null.
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                                            : nullptr;
}

} // namespace seatwatch
