#pragma once
// Writes the built-in sample row into tLicCurData of <program folder>/data/orvix.mdb.
// The owner keeps the connection and recordset between calls; every call replaces them.
// Failures are shown by connectDB and tExecuteSQL in their own boxes and not returned.
#include "db/DbConnection.h"
#include "db/DbRecordset.h"
#include "util/MessageSink.h"

namespace seatwatch {

// Opens a new connection to the usage database and, only if that worked, inserts the row.
// Nothing is closed: the connection stays open in dbConn until the next call or its owner goes.
void insertLicCurData(const QString &programFolder, DbConnectionPtr &dbConn, DbRecordsetPtr &dbRecordset,
                      MessageSink &sink);

} // namespace seatwatch
