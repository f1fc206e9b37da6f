#include "db/zenDatabase.h"

#include "db/DriverChoice.h"

namespace seatwatch {

QString jetConnectionString(const QString &path)
{
    return QStringLiteral("Provider=") + QLatin1String(jetProvider) + QStringLiteral(";Data Source=") + path;
}

bool connectDB(const QString &path, DbConnectionPtr &connection, MessageSink &sink)
{
    // The old connection goes here, unless a recordset still holds it.
    connection = std::make_shared<DbConnection>();
    connection->setConnectionString(jetConnectionString(path));
    if (connection->open(connection->connectionString(), QString(), QString()))
        return true;
    sink.show(QStringLiteral("Could not connect to Database\r\n") + path + QStringLiteral("\r\n"),
              QStringLiteral("Error Connecting to Database.."), BoxIcon::Critical);
    return false;
}

void tExecuteSQL(const QString &sql, DbRecordsetPtr &recordset, const DbConnectionPtr &connection,
                 MessageSink &sink)
{
    // Replacing the recordset first lets a connection it alone kept alive go before the next opens.
    recordset = std::make_shared<DbRecordset>();
    if (recordset->open(sql, connection, DbRecordset::CursorType::Dynamic))
        return;
    sink.show(QStringLiteral("Error:") + recordset->lastError().description
                  + QStringLiteral("\r\nCould not execute SQL:tExecuteSQL()"),
              QStringLiteral("Error..."), BoxIcon::Critical);
}

} // namespace seatwatch
