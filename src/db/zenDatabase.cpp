#include "db/zenDatabase.h"

#include "db/DriverChoice.h"

namespace seatwatch {

QString jetConnectionString(const QString &path)
{
    return QStringLiteral("Provider=") + QLatin1String(jetProvider) + QStringLiteral(";Data Source=") + path;
}

DbResult connectDB(const QString &path, DbConnectionPtr &connection)
{
    // The old connection goes here, unless a recordset still holds it.
    connection = std::make_shared<DbConnection>();
    connection->setConnectionString(jetConnectionString(path));
    if (connection->open(connection->connectionString(), QString(), QString()))
        return DbResult();
    return DbResult{DbResult::Failed::Connect, path, connection->lastError().description};
}

DbResult tExecuteSQL(const QString &sql, DbRecordsetPtr &recordset, const DbConnectionPtr &connection)
{
    // Replacing the recordset first lets a connection it alone kept alive go before the next opens.
    recordset = std::make_shared<DbRecordset>();
    if (recordset->open(sql, connection, DbRecordset::CursorType::Dynamic))
        return DbResult();
    return DbResult{DbResult::Failed::Execute, QString(), recordset->lastError().description};
}

} // namespace seatwatch
