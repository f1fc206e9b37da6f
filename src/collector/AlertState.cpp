#include "collector/AlertState.h"

#include "collector/HostStateLines.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"

namespace seatwatch {

bool alertStateIn(const QByteArray &stateFile, const QString &host)
{
    return hostStateValue(stateFile, host) == "above";
}

QByteArray withAlertState(const QByteArray &stateFile, const QString &host, bool above)
{
    return withHostState(stateFile, host, above ? "above" : "below");
}

bool updateAlertState(const QString &programFolder, const QString &host, int inUse, int maxLicenses,
                      const AlertThreshold &threshold, bool *send, QString *error)
{
    *send = false;
    const QString fileName = ProgramFolder(programFolder).alertStateFile();
    QByteArray old;
    bool existed = false;
    if (!readWholeFile(fileName, old, &existed, error, 1024 * 1024)) // a line per licence host
        return false;
    const bool wasAbove = alertStateIn(old, host);
    const AlertStep step = alertStep(wasAbove, inUse, maxLicenses, threshold);
    if (step.above != wasAbove || !existed) {
        if (!replaceFileDurably(fileName, withAlertState(old, host, step.above), error, FileSync::ToDisk,
                                FileAccess::OwnerAndGroup))
            return false;
    }
    *send = step.send;
    return true;
}

} // namespace seatwatch
