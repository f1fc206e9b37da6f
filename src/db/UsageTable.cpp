/*
 * Inserts one fixed row into tLicCurData: connectDB opens the usage database, then tExecuteSQL
 * runs the INSERT on that connection.
 */
#include "db/UsageTable.h"

#include "data/ProgramFolder.h"
#include "db/zenDatabase.h"

namespace seatwatch {

DbResult insertLicCurData(const QString &programFolder, DbConnectionPtr &dbConn, DbRecordsetPtr &dbRecordset)
{
    const QString sql = QStringLiteral(
        "INSERT INTO tLicCurData(TDate,TTime,LicHost,MaxLicense,CurrentUsers,AvailableLicense,ActiveUsers)"
        "VALUES('01-02-2002','12:01','x','1','2','2','dvuser')");
    const QString path = ProgramFolder(programFolder).usageDatabaseFile();

    const DbResult connected = connectDB(path, dbConn);
    // A failed connection returns before any statement runs, and dbRecordset is left as it was.
    if (!connected.ok())
        return connected;
    return tExecuteSQL(sql, dbRecordset, dbConn);
}

} // namespace seatwatch
