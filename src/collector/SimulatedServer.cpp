/*
 * Reads and keeps the simulated server's first start in one small file: readKeptStart parses it,
 * startIn picks between it and the caller's start, and only keepSimulatedServerStart writes, and
 * only when that pick differs from what is kept.
 */
#include "collector/SimulatedServer.h"

#include "data/ProgramFolder.h"
#include "util/DurableFile.h"

#include <QDir>

namespace seatwatch {

namespace {

constexpr char StartKey[] = "started=";

// The start kept in the folder; invalid when none is, or the file is not ours to read.
bool readKeptStart(const ProgramFolder &folder, QDateTime &kept, QString *error)
{
    QByteArray bytes;
    bool existed = false;
    if (!readWholeFile(folder.simulatedServerFile(), bytes, &existed, error, 4096))
        return false;
    const QByteArray line = bytes.trimmed();
    // sizeof counts the closing NUL, so the -1 skips just the eight characters of the key; a line
    // without the key, or with a date Qt cannot read, gives an invalid start, and that still
    // counts as success.
    kept = line.startsWith(StartKey)
        ? QDateTime::fromString(QString::fromLatin1(line.mid(int(sizeof(StartKey)) - 1)), Qt::ISODate)
        : QDateTime();
    return true;
}

// The kept start moves only back.
QDateTime startIn(const QDateTime &kept, const QDateTime &latestStart)
{
    // Example: kept Monday 08:00 and latest Wednesday 06:00 give Monday; a kept Thursday gives
    // Wednesday.
    return kept.isValid() && kept <= latestStart ? kept : latestStart;
}

} // namespace

bool simulatedServerStart(const ProgramFolder &programFolder, const QDateTime &latestStart, QDateTime *start,
                          QString *error)
{
    QDateTime kept;
    if (!readKeptStart(ProgramFolder(programFolder), kept, error))
        return false;
    *start = startIn(kept, latestStart);
    return true;
}

bool keepSimulatedServerStart(const ProgramFolder &programFolder, const QDateTime &latestStart, QDateTime *start,
                              QString *error)
{
    const ProgramFolder folder(programFolder);
    QDateTime kept;
    if (!readKeptStart(folder, kept, error))
        return false;
    *start = startIn(kept, latestStart);
    // Equal means the kept start stands and the file is left untouched; an invalid kept start
    // never equals a valid one, so a first run writes.
    if (*start == kept)
        return true;
    const QByteArray key = StartKey;
    QDir().mkpath(folder.dataFolder());
    return replaceFileDurably(folder.simulatedServerFile(),
                              key + latestStart.toString(Qt::ISODate).toLatin1() + "\r\n", error,
                              FileSync::ToDisk, FileAccess::OwnerAndGroup);
}

} // namespace seatwatch
