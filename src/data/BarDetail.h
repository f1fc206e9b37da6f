#pragma once
// The text the detail box shows for one chart bar: series, date and time, the three counts,
// and the active users as the collector wrote them. Pure text building, no widgets.
#include "data/oxLicenseTypes.h"

#include <optional>

namespace seatwatch {

// Four lines joined by CR LF; no line break after the users.
QString buildBarDetail(int series, const LicData &sample);

// The detail of series s (1-based) of table, or nothing when no sample stands behind it
// (a failed load can leave the table shorter than the bars still drawn).
std::optional<QString> barDetailFor(int series, const LicTable &table);

} // namespace seatwatch
