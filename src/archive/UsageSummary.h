#pragma once
// The explorer's figures as pure functions over values already read, so they are tested on
// memory and shared by every back end. Nothing here fails: empty input gives empty figures.
#include "archive/ArchiveTypes.h"
#include "data/Percentile.h"

namespace seatwatch {

// The distinct user names of a blank-separated list.
QStringList splitUsers(const QString &users);

// The roll-up of one host's samples of one day (all samples must share the day); without
// users, its users list stays empty (the archive keeps them per user and day).
DailyRollup rollupDay(const QVector<ArchiveSample> &samples, bool withUsers = true);

// The roll-up of a day from the roll-up of its earlier samples and that of its later ones
// (every sample of `later` after every sample of `earlier`; an empty one is no samples).
DailyRollup mergeRollups(const DailyRollup &earlier, const DailyRollup &later);

// Peak (and its first time), average in use, 95th percentile of the daily peaks, hours with
// no licence free and distinct users over whole days.
UsageSummary summarize(const QVector<DailyRollup> &days);

// Each sample up to 7 days, hourly peaks up to 62 days, daily peaks beyond.
Granularity automaticGranularity(const QDate &from, const QDate &to);

// "12 denied requests", or "denied requests unknown" when no denial count is known.
QString deniedText(const std::optional<qint64> &denied);

// "Peak 25 on 12-05-2026 09:30 · average 12.4 in use · ... · 12 denied requests · earliest
// licence expiry 12-24-2026" for the explorer's summary line.
QString summaryLine(const UsageSummary &summary);

} // namespace seatwatch
