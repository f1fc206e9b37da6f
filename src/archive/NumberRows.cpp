/*
 * Runs one statement and hands each result row to a callback as a NumberRow, a fixed set of 16
 * slots reused for every row. On SQLite, NumberRowReader drives the driver's own connection
 * through the loaded library's functions; otherwise it steps a forward-only QSqlQuery.
 * forEachNumberRow picks the path by dialect.
 */
#include "archive/NumberRows.h"

#include "archive/ClientLibrary.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace seatwatch {

namespace {

// Sets error to "purpose: reason" when one is given and returns false, so callers can return the
// result directly.
bool fail(QString *error, const QString &purpose, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(purpose, reason);
    return false;
}

} // namespace

// Fills a row from SQLite's statement or Qt's query.
class NumberRowReader {
public:
    static bool sqliteRows(sqlite3 *conn, const QString &sql, const QStringList &values, const QString &purpose,
                           const std::function<void(const NumberRow &)> &each, quint32 textColumns, QString *error)
    {
        const SqliteFunctions *sqlite = sqliteFunctions();
        if (!sqlite)
            return fail(error, purpose, QStringLiteral("SQLite's library cannot be loaded"));
        // The SQL is passed with its byte length, so it needs no terminating zero.
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        // On a prepare failure the statement is finalized, which is a no-op when SQLite left it
        // null, and the connection's message becomes the reason.
        if (sqlite->prepare(conn, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite->finalize(statement);
            return fail(error, purpose, QString::fromUtf8(sqlite->errmsg(conn)));
        }
        // Every value is bound as text at its 1-based index. SQLITE_TRANSIENT makes SQLite copy
        // the bytes before this iteration's QByteArray goes away.
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray value = values[i].toUtf8();
            sqlite->bindText(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        NumberRow row;
        // Columns beyond MaxColumns are ignored.
        const int columns = std::min(sqlite->columnCount(statement), int(NumberRow::MaxColumns));
        int rc;
        // One row object is overwritten at every step. Its text views point into SQLite's memory,
        // which the next step may free, so they last only one row.
        while ((rc = sqlite->step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                row.m_nulls[c] = sqlite->columnType(statement, c) == SQLITE_NULL;
                // Bit c of textColumns makes column c a text. A NULL text gives an empty view; a
                // NULL number gives 0 with isNull true.
                if (textColumns & (1u << c)) {
                    const auto *bytes = reinterpret_cast<const char *>(sqlite->columnText(statement, c));
                    row.m_texts[c] = bytes ? std::string_view(bytes, size_t(sqlite->columnBytes(statement, c)))
                                           : std::string_view();
                } else {
                    row.m_values[c] = row.m_nulls[c] ? 0 : sqlite->columnInt64(statement, c);
                }
            }
            each(row);
        }
        // The loop ends on any code other than SQLITE_ROW, and only SQLITE_DONE means every row
        // was read. The message is taken before finalize.
        const bool ok = rc == SQLITE_DONE;
        const QString reason = ok ? QString() : QString::fromUtf8(sqlite->errmsg(conn));
        sqlite->finalize(statement);
        return ok || fail(error, purpose, reason);
    }

    static bool qtRows(QSqlDatabase &db, const QString &sql, const QStringList &values, const QString &purpose,
                       const std::function<void(const NumberRow &)> &each, quint32 textColumns, QString *error)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVariantList bound;
        for (const QString &v : values)
            bound << v;
        if (!execBound(q, sql, bound, purpose, error))
            return false;
        NumberRow row;
        // The column count comes from the result's record and is capped like on the SQLite path.
        const int columns = std::min(q.record().count(), int(NumberRow::MaxColumns));
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                row.m_nulls[c] = v.isNull();
                if (textColumns & (1u << c)) {
                    // Qt's text is copied into the row's own store so that the view stays valid
                    // until the next row overwrites it.
                    row.m_textStore[c] = v.toString().toUtf8();
                    row.m_texts[c] = std::string_view(row.m_textStore[c].constData(), size_t(row.m_textStore[c].size()));
                } else {
                    row.m_values[c] = row.m_nulls[c] ? 0 : v.toLongLong();
                }
            }
            each(row);
        }
        return true;
    }
};

bool forEachNumberRow(QSqlDatabase &db, ArchiveDialect dialect, const QString &sql, const QStringList &values,
                      const QString &purpose, const std::function<void(const NumberRow &)> &each, QString *error,
                      quint32 textColumns)
{
    // SQLite needs the driver's native handle; a connection without one fails before any statement
    // runs.
    if (dialect == ArchiveDialect::Sqlite) {
        sqlite3 *conn = sqliteConnection(db);
        if (!conn)
            return fail(error, purpose, QStringLiteral("the connection is no SQLite one"));
        return NumberRowReader::sqliteRows(conn, sql, values, purpose, each, textColumns, error);
    }
    return NumberRowReader::qtRows(db, sql, values, purpose, each, textColumns, error);
}

} // namespace seatwatch
