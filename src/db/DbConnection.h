#pragma once
// One connection to a database file, chosen by the Provider of an OLE DB style connection
// string (see DriverChoice.h). Owns a uniquely named Qt SQL connection and removes it when
// it goes. Never creates the file. Failures return false and leave their description in
// lastError(); nothing is shown from here.
#include "util/ErrorInfo.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace seatwatch {

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    void setConnectionString(const QString &connectionString) { m_connectionString = connectionString; }
    const QString &connectionString() const { return m_connectionString; }

    // Opens the database that connectionString names; it also becomes connectionString().
    // An open connection must not be opened again; a failed one may be.
    bool open(const QString &connectionString, const QString &userId = {}, const QString &password = {});
    bool isOpen() const;

    // Unique for the life of the process, so connections never take over each other.
    const QString &connectionName() const { return m_name; }
    QSqlDatabase database() const { return m_db; }
    const ErrorInfo &lastError() const { return m_error; }

private:
    bool fail(const QString &description);
    void release();

    QString m_name;
    QString m_connectionString;
    QSqlDatabase m_db;
    ErrorInfo m_error;
};

// Shared like the connection objects it replaces: a recordset keeps its connection alive.
using DbConnectionPtr = std::shared_ptr<DbConnection>;

} // namespace seatwatch
