#pragma once
// The sample a parsed licence report gives: the texts cleaned as the day file will hold them
// (so the alert, the metrics and the archive get the very same host), the user list bounded.
// Pure functions; nothing here fails.
#include "collector/LicReportParser.h"
#include "data/oxLicenseTypes.h"

#include <QDateTime>
#include <QStringList>

namespace seatwatch {

// The user field's limit: thousands of names, yet far below what Seatwatch reads in a line.
constexpr qsizetype MaxUserListBytes = 256 * 1024;

// The users that fit in maxBytes of UTF-8 (blank-separated), in order; the rest are cut.
QStringList boundedUserList(const QStringList &users, qsizetype maxBytes);

// The sample line for a parsed report taken at `when`; the user list is bounded as above.
LicData licDataFromReport(const LicReport &report, const QDateTime &when);

// The log's warning when sample (from report) lost names on the way; empty when it lost none.
QString userListCut(const LicReport &report, const LicData &sample);

} // namespace seatwatch
