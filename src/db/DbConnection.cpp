/*
 * Wraps one uniquely named Qt SQL connection. open parses the connection string, picks a driver
 * with chooseDriver, checks the file, adds and opens the connection, then runs the driver's probe
 * query. Every failure goes through fail, which records the description and calls release, so the
 * named connection is closed and removed and the object can be opened again; the destructor
 * releases as well.
 */
#include "db/DbConnection.h"

#include "db/DriverChoice.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace seatwatch {

namespace {

QString nextConnectionName()
{
    // Atomic so that connections made on several threads still get distinct names; the first name
    // is "seatwatch-db-1" because the increment comes first.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("seatwatch-db-%1").arg(++counter);
}

} // namespace

DbConnection::DbConnection() : m_name(nextConnectionName()) {}

DbConnection::~DbConnection()
{
    release();
}

bool DbConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool DbConnection::fail(const QString &description)
{
    // The error is stored before release, which leaves m_error alone, so lastError still holds it
    // afterwards.
    m_error = {errnum::Unspecified, QStringLiteral("DbConnection"), description};
    release();
    return false;
}

void DbConnection::release()
{
    // A connection never added or already released needs nothing, so calling release again does
    // nothing.
    if (!m_db.isValid())
        return;
    m_db.close();
    // Qt removes a connection only once no handle to it is left.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool DbConnection::open(const QString &connectionString, const QString &userId, const QString &password)
{
    if (isOpen()) {
        m_error = {errnum::Unspecified, QStringLiteral("DbConnection"),
                   QStringLiteral("Operation is not allowed when the connection is open.")};
        return false;
    }
    // Drops a connection that is still registered but no longer open, so addDatabase below never
    // meets the same name twice.
    release();
    m_connectionString = connectionString;
    // Cleared so that a successful open leaves no earlier error in lastError.
    m_error = {};

    const ConnectionParts parts = parseConnectionString(connectionString);
    const std::optional<DriverChoice> choice = chooseDriver(parts.provider, parts.dataSource);
    if (!choice)
        return fail(QStringLiteral("Provider cannot be found: '%1'").arg(parts.provider));
    if (parts.dataSource.isEmpty())
        return fail(QStringLiteral("No Data Source in the connection string."));
    // Checked here as well as by the driver: no driver may create the file.
    const QFileInfo file(parts.dataSource);
    if (!file.exists())
        return fail(QStringLiteral("Could not find file '%1'.").arg(parts.dataSource));
    if (!file.isFile())
        return fail(QStringLiteral("'%1' is not a file.").arg(parts.dataSource));
    if (!QSqlDatabase::isDriverAvailable(choice->driver))
        return fail(QStringLiteral("The database driver %1 is not installed.").arg(choice->driver));

    m_db = QSqlDatabase::addDatabase(choice->driver, m_name);
    m_db.setDatabaseName(choice->databaseName);
    m_db.setConnectOptions(choice->connectOptions);
    if (!m_db.open(userId, password))
        return fail(m_db.lastError().text());
    QString probeError;
    if (!choice->probeQuery.isEmpty()) {
        // The query must be gone before a failure releases the connection.
        QSqlQuery probe(m_db);
        if (!probe.exec(choice->probeQuery))
            probeError = probe.lastError().text();
    }
    if (!probeError.isEmpty())
        return fail(probeError);
    return true;
}

} // namespace seatwatch
