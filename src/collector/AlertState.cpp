#include "collector/AlertState.h"

#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"


namespace seatwatch {

namespace {

QByteArray hostKey(const QString &host)
{
    QByteArray key = host.toUtf8();
    key.replace(';', ',').replace('\r', ' ').replace('\n', ' ');
    return key;
}

} // namespace

bool alertStateIn(const QByteArray &stateFile, const QString &host)
{
    const QByteArray key = hostKey(host) + ';';
    for (QByteArray line : stateFile.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(key))
            return line.mid(key.size()) == "above";
    }
    return false;
}

QByteArray withAlertState(const QByteArray &stateFile, const QString &host, bool above)
{
    const QByteArray key = hostKey(host) + ';';
    QByteArray out;
    for (QByteArray line : stateFile.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith(key))
            out += line + "\r\n";
    }
    return out + key + (above ? "above" : "below") + "\r\n";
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
