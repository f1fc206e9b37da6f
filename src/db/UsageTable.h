#pragma once
// Writes the built-in sample row into tLicCurData of <program folder>/data/orvix.mdb.
// The owner keeps the connection and recordset between calls; every call replaces them.
// A failure is returned as the failed step's DbResult; nothing is shown here.
#include "db/zenDatabase.h"

namespace seatwatch {

// Opens a new connection to the usage database and, only if that worked, inserts the row.
// Nothing is closed: the connection stays open in dbConn until the next call or its owner goes.
DbResult insertLicCurData(const QString &programFolder, DbConnectionPtr &dbConn, DbRecordsetPtr &dbRecordset);

} // namespace seatwatch
