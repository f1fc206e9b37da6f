/*
 * Splits a connection string into Provider and Data Source and maps the provider to a Qt SQL
 * driver and database name. parseConnectionString walks key=value pairs separated by ";",
 * chooseDriver compares the provider without regard to case, and the two builders give Access over
 * ODBC or read-write SQLite settings.
 */
#include "db/DriverChoice.h"

#include <QFileInfo>
#include <QUrl>

namespace seatwatch {

namespace {

bool sameKey(QStringView key, QLatin1String wanted)
{
    return key.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
}

// ODBC attribute values that hold a separator or a brace must be braced, closing braces doubled.
QString odbcValue(const QString &value)
{
    // Only values holding ";", "{" or "}" are braced: "a;b}c" becomes "{a;b}}c}".
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
        && !value.contains(QLatin1Char('}')))
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

} // namespace

ConnectionParts parseConnectionString(const QString &connectionString)
{
    ConnectionParts parts;
    qsizetype pos = 0;
    while (pos < connectionString.size()) {
        const qsizetype eq = connectionString.indexOf(QLatin1Char('='), pos);
        // Text after the last "=" that forms no pair is ignored.
        if (eq < 0)
            break;
        const QStringView key = QStringView(connectionString).mid(pos, eq - pos);
        if (sameKey(key, QLatin1String("Data Source"))) {
            // The value is kept untrimmed up to the end: "Provider=SQLite;Data Source=C:\a;b.db"
            // gives data source "C:\a;b.db".
            parts.dataSource = connectionString.mid(eq + 1);
            break;
        }
        qsizetype end = connectionString.indexOf(QLatin1Char(';'), eq + 1);
        if (end < 0)
            end = connectionString.size();
        if (sameKey(key, QLatin1String("Provider")))
            parts.provider = connectionString.mid(eq + 1, end - eq - 1).trimmed();
        pos = end + 1;
    }
    return parts;
}

DriverChoice accessOdbcDriver(const QString &path)
{
    return {QStringLiteral("QODBC"),
            QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + odbcValue(path), {}, {}};
}

DriverChoice sqliteDriver(const QString &path)
{
    // URI mode=rw opens an existing file only; plain names would be created on open.
    // QUrl escapes blanks, "?", "#" and "%" in the path so SQLite reads it back unchanged.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    return {QStringLiteral("QSQLITE"), uri.toString(QUrl::FullyEncoded),
            QStringLiteral("QSQLITE_OPEN_URI"), QStringLiteral("PRAGMA schema_version")};
}

std::optional<DriverChoice> chooseDriver(const QString &provider, const QString &dataSource)
{
    // The Jet provider maps to Access over ODBC on Windows and to SQLite on every other platform.
    if (provider.compare(QLatin1String(jetProvider), Qt::CaseInsensitive) == 0) {
#ifdef Q_OS_WIN
        return accessOdbcDriver(dataSource);
#else
        return sqliteDriver(dataSource);
#endif
    }
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
        || provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0)
        return sqliteDriver(dataSource);
    return std::nullopt;
}

} // namespace seatwatch
