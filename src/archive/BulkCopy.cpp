/*
 * Writes a batch of rows into one table by each back end's fastest path. bulkInsert checks that
 * the values fill whole rows. Then 64 or more PostgreSQL rows stream through COPY in chunks of
 * appendCopyRow text, ended by endCopy. Fewer PostgreSQL rows go as one multi-row INSERT. SQLite
 * rows always go through one prepared statement stepped per row.
 */
#include "archive/BulkCopy.h"

#include "archive/ClientLibrary.h"

#include <QSqlDriver>

#include <algorithm>
#include <charconv>

namespace seatwatch {

namespace {

// Always returns false, so a caller can write "ok || fail(...)". The reason is trimmed so a server
// message's closing newline stays out of it.
bool fail(QString *error, const QString &purpose, const QString &reason)
{
    if (error)
        *error = QStringLiteral("%1 failed: %2").arg(purpose, reason.trimmed());
    return false;
}

void appendEscaped(QByteArray &out, const QString &text)
{
    // Scanning UTF-8 bytes is sound here: no byte of a multi-byte character equals one of these
    // four ASCII bytes.
    const QByteArray bytes = text.toUtf8();
    // Most texts (times, names) need no escape: appended whole.
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        out += bytes;
        return;
    }
    for (const char c : bytes) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// SQLite: one row's statement prepared once and run for every row through SQLite's own
// interface on the driver's connection (Qt's binding looks each parameter up by a linear
// search, which makes many rows a statement slower, not faster).
bool insertRows(QSqlDatabase &db, const QString &table, const BulkRows &rows, const QString &purpose, QString *error)
{
    sqlite3 *conn = sqliteConnection(db);
    if (!conn)
        return fail(error, purpose, QStringLiteral("the connection is no SQLite one"));
    const SqliteFunctions *sqlite = sqliteFunctions();
    if (!sqlite)
        return fail(error, purpose, QStringLiteral("SQLite's library cannot be loaded"));
    const qsizetype columns = rows.columns().size();
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, rows.columns().join(QStringLiteral(", ")),
                                    QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite->prepare(conn, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite->finalize(statement);
        return fail(error, purpose, QString::fromUtf8(sqlite->errmsg(conn)));
    }
    // Walks the values row by row, one step per column; bulkInsert has already checked that they
    // make whole rows.
    const QVariant *value = rows.values().constData();
    QByteArray text;
    // Starts as DONE so the first row runs. Any code other than DONE ends the loop, and its
    // message is read below.
    int rc = SQLITE_DONE;
    for (qsizetype row = 0; row < rows.rows() && rc == SQLITE_DONE; ++row) {
        for (int column = 1; column <= int(columns); ++column, ++value) {
            if (value->isNull()) {
                rc = sqlite->bindNull(statement, column);
            } else if (value->typeId() == QMetaType::Int || value->typeId() == QMetaType::LongLong) {
                rc = sqlite->bindInt64(statement, column, value->toLongLong());
            } else {
                text = value->toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, since the buffer is overwritten by
                // the next column's value.
                rc = sqlite->bindText(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                break;
        }
        if (rc == SQLITE_OK)
            rc = sqlite->step(statement);
        // Reset after each row, success or not, so the statement can step again; every parameter
        // is bound anew for the next row.
        sqlite->reset(statement);
    }
    const QString reason = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite->errmsg(conn));
    sqlite->finalize(statement);
    return reason.isEmpty() || fail(error, purpose, reason);
}

// Ends a COPY (with a reason to abort it, or null to finish it) and collects its outcome;
// meanwhile runs once the rows are sent, while the server still takes them in.
bool endCopy(const PgFunctions &pq, PGconn *conn, const char *abortReason, const QString &purpose, QString *error,
             const std::function<void()> &meanwhile = {})
{
    QString reason;
    // putCopyEnd returns 1 when the end or abort was queued; on any other answer the connection's
    // message is the reason.
    if (pq.putCopyEnd(conn, abortReason) != 1)
        reason = QString::fromUtf8(pq.errorMessage(conn));
    else if (meanwhile && !abortReason)
        meanwhile();
    // libpq needs every result collected, up to the null one, before the connection takes another
    // command; the first failing result gives the reason.
    while (PGresult *result = pq.getResult(conn)) {
        if (pq.resultStatus(result) != PGRES_COMMAND_OK && reason.isEmpty())
            reason = QString::fromUtf8(pq.resultErrorMessage(result));
        pq.clear(result);
    }
    // An abort always fails, and its caller reports its own reason, so error is left alone here.
    if (abortReason)
        return false; // the caller has the reason already
    return reason.isEmpty() || fail(error, purpose, reason);
}

bool copyRows(QSqlDatabase &db, const QString &table, const BulkRows &rows, const QString &purpose, QString *error,
              const std::function<void()> &meanwhile)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by libpq's typedef or by the struct behind it, depending on its version.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return fail(error, purpose, QStringLiteral("the connection is no PostgreSQL one (%1)").arg(QLatin1String(handle.typeName())));
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    if (!conn)
        return fail(error, purpose, QStringLiteral("the connection is closed"));
    const PgFunctions *library = pgFunctions();
    if (!library)
        return fail(error, purpose, QStringLiteral("libpq cannot be loaded"));
    const PgFunctions &pq = *library;
    const QByteArray sql =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, rows.columns().join(QStringLiteral(", "))).toUtf8();
    PGresult *start = pq.exec(conn, sql.constData());
    // Only PGRES_COPY_IN means the server now waits for rows. Otherwise the result's message is
    // used, or the connection's when the result has none.
    const bool started = pq.resultStatus(start) == PGRES_COPY_IN;
    const QString startError = started ? QString() : QString::fromUtf8(pq.resultErrorMessage(start));
    pq.clear(start);
    if (!started)
        return fail(error, purpose, startError.isEmpty() ? QString::fromUtf8(pq.errorMessage(conn)) : startError);
    // Sent a quarter of a megabyte at a time: few calls, little memory.
    constexpr qsizetype ChunkBytes = 256 * 1024;
    const qsizetype columns = rows.columns().size();
    QByteArray chunk;
    chunk.reserve(ChunkBytes + 4096);
    auto send = [&]() {
        if (pq.putCopyData(conn, chunk.constData(), int(chunk.size())) == 1) {
            chunk.clear();
            return true;
        }
        const QString reason = QString::fromUtf8(pq.errorMessage(conn));
        // Aborts the copy so the connection leaves COPY state; the reason reported is the one from
        // the failed send.
        endCopy(pq, conn, "the archive's writer gave up", purpose, nullptr);
        return fail(error, purpose, reason);
    };
    for (qsizetype row = 0; row < rows.rows(); ++row) {
        appendCopyRow(chunk, rows.values().constData() + row * columns, columns);
        // A chunk is sent as soon as it reaches 256 KiB, so at most one chunk plus one row is held
        // in memory.
        if (chunk.size() >= ChunkBytes && !send())
            return false;
    }
    if (!chunk.isEmpty() && !send())
        return false;
    return endCopy(pq, conn, nullptr, purpose, error, meanwhile);
}

// A COPY costs two round trips; a few rows go in one INSERT, their values written into it.
constexpr qsizetype FewRows = 64;

// SQLite's rows, or PostgreSQL's few.
bool insertNow(QSqlDatabase &db, ArchiveDialect dialect, const QString &table, const BulkRows &rows,
               const QString &purpose, QString *error)
{
    // No rows means no statement at all; on PostgreSQL an INSERT would otherwise end in an empty
    // VALUES list.
    if (rows.rows() == 0)
        return true;
    if (dialect == ArchiveDialect::Sqlite)
        return insertRows(db, table, rows, purpose, error);
    // For 2 columns and 3 rows, the statement ends in "VALUES (?, ?), (?, ?), (?, ?)", and
    // execBound fills the six placeholders from the values in order.
    const QString tuple = QStringLiteral("(%1)").arg(QStringList(rows.columns().size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(table, rows.columns().join(QStringLiteral(", ")),
                                 QStringList(rows.rows(), tuple).join(QStringLiteral(", "))),
                     rows.values(), purpose, error);
}

} // namespace

// Fields 7, null and a text holding a tab become "7", a tab, "\N", a tab, the text with its tab
// written as "\t", then a newline. Int, LongLong and QString values are read in place.
void appendCopyRow(QByteArray &out, const QVariant *fields, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            out += '\t';
        const QVariant &v = fields[i];
        if (v.isNull()) {
            out += "\\N";
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: appendNumber(out, *static_cast<const int *>(v.constData())); break;
        case QMetaType::LongLong: appendNumber(out, *static_cast<const qlonglong *>(v.constData())); break;
        case QMetaType::QString: appendEscaped(out, *static_cast<const QString *>(v.constData())); break;
        default: appendEscaped(out, v.toString());
        }
    }
    out += '\n';
}

bool bulkInsert(QSqlDatabase &db, ArchiveDialect dialect, const QString &table, const BulkRows &rows,
                const QString &purpose, QString *error, const std::function<void()> &meanwhile)
{
    // With no columns, the row count would divide by zero. 7 values for 3 columns fail with "7
    // values for 3 columns", and nothing is written.
    if (rows.columns().isEmpty() || rows.values().size() % rows.columns().size() != 0)
        return fail(error, purpose, QStringLiteral("%1 values for %2 columns").arg(rows.values().size()).arg(rows.columns().size()));
    if (dialect == ArchiveDialect::Postgres && rows.rows() >= FewRows)
        return copyRows(db, table, rows, purpose, error, meanwhile);
    if (!insertNow(db, dialect, table, rows, purpose, error))
        return false;
    // The rows are already in here, so meanwhile runs after the insert rather than alongside it,
    // and never after a failure.
    if (meanwhile)
        meanwhile();
    return true;
}

} // namespace seatwatch
