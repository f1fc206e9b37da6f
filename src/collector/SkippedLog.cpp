/*
 * Records the last day each host's skipped parts were logged, and rewrites the whole file only
 * when that day changes.
 */
#include "collector/SkippedLog.h"

#include "data/HostStateLines.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"

namespace seatwatch {

bool claimSkippedLog(const ProgramFolder &programFolder, const QString &host, const QDate &day, bool *logIt,
                     QString *error)
{
    *logIt = true;
    const QString fileName = ProgramFolder(programFolder).skippedLogFile();
    QByteArray old;
    bool existed = false;
    if (!readWholeFile(fileName, old, &existed, error, 1024 * 1024)) // a line per licence host
        return false;
    const QByteArray dayText = day.toString(Qt::ISODate).toLatin1();
    // Same day already recorded: nothing is written and *logIt goes false; on any failure, above
    // or below, it stays true.
    if (hostStateValue(old, host) == dayText) {
        *logIt = false;
        return true;
    }
    return replaceFileDurably(fileName, withHostState(old, host, dayText), error, FileSync::ToDisk,
                              FileAccess::OwnerAndGroup);
}

} // namespace seatwatch
