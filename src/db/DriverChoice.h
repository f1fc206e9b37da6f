#pragma once
// Reads an OLE DB style connection string and decides which Qt SQL driver serves it.
// Pure functions: an unknown provider gives no choice, and the caller reports it.
#include <QString>

#include <optional>

namespace seatwatch {

// The provider that the database module writes into its connection strings.
inline constexpr char jetProvider[] = "Microsoft.Jet.OLEDB.3.51";

struct ConnectionParts {
    QString provider;
    QString dataSource;
};

// Keys are matched without regard to case or surrounding blanks. "Data Source" is written
// last and unquoted, so its value runs to the end of the string and may hold ";".
ConnectionParts parseConnectionString(const QString &connectionString);

struct DriverChoice {
    QString driver;         // Qt SQL driver name
    QString databaseName;   // what that driver takes as its database name
    QString connectOptions;
    QString probeQuery;     // run right after opening, so that a file that is no database fails there
};

// Access through its ODBC driver: the Jet engine on Windows.
DriverChoice accessOdbcDriver(const QString &path);

// An existing SQLite file, opened read-write without ever creating it.
DriverChoice sqliteDriver(const QString &path);

// Jet maps to Access over ODBC on Windows and to an SQLite file elsewhere; "SQLite" and
// "QSQLITE" name SQLite directly. Any other provider gives nothing.
std::optional<DriverChoice> chooseDriver(const QString &provider, const QString &dataSource);

} // namespace seatwatch
