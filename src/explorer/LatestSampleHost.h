#pragma once
// Which licence host the explorer opens on: the host of the last sample line of the program
// folder's newest day file (the one written last among the day files of the past year), or,
// when there is none, the host whose newest archived sample is the latest. Nothing here fails
// loudly: a missing, unreadable or planted (link, FIFO) day file, or a failed query, only means
// that source has no answer, and an empty name means "no opinion". Reads, never writes.
#include "data/ProgramFolder.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace seatwatch {

class SampleArchive;

// The host of the last sample line in the newest day file; empty when there is none.
QString dayFileLatestHost(const ProgramFolder &folder, const QDate &today);

// The first of: the day files' latest host when the archive holds it, the archive's most
// recently sampled host, the first host. Empty only when hosts is empty.
QString latestSampleHost(const ProgramFolder &folder, const QDate &today, SampleArchive &archive,
                         const QStringList &hosts);

} // namespace seatwatch
