#pragma once
// The one percentile of Seatwatch's figures (the explorer's summary, the planning views, the
// monthly report), so a "P95 of daily peaks" means the same everywhere. Pure; cannot fail.
#include <QVector>

namespace seatwatch {

// Nearest-rank percentile: the smallest value with at least p percent of the values at or
// below it; 0 for no values.
int nearestRankPercentile(QVector<int> values, int percent);

} // namespace seatwatch
