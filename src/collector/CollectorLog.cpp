#include "collector/CollectorLog.h"

#include "collector/DataLock.h"
#include "data/ProgramFolder.h"
#include "util/DiskSync.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QFileInfo>

namespace seatwatch {

namespace {

// A rotation waits this long for a store in progress; a busy lock leaves it to the next line.
constexpr int RotationLockMs = 1000;

QString generation(const QString &log, int n)
{
    return log + QLatin1Char('.') + QString::number(n);
}

void rotate(const ProgramFolder &folder)
{
    const QString log = folder.logFile();
    DataLock lock(folder.lockFile(), RotationLockMs);
    // Checked again under the lock: another collector may have rotated it meanwhile.
    if (!lock.locked() || pathKind(log) != PathKind::Regular || QFileInfo(log).size() < MaxLogBytes)
        return;
    // Renames replace what lies at the older name, a planted link included, and follow none.
    QString ignored;
    QFile::remove(generation(log, LogGenerations));
    for (int n = LogGenerations - 1; n >= 1; --n)
        if (pathKind(generation(log, n)) != PathKind::Missing)
            renameOver(generation(log, n), generation(log, n + 1), &ignored);
    renameOver(log, generation(log, 1), &ignored);
}

} // namespace

void appendCollectorLogLine(const QString &programFolder, const QByteArray &line)
{
    const ProgramFolder folder(programFolder);
    if (pathKind(folder.logFile()) == PathKind::Regular && QFileInfo(folder.logFile()).size() >= MaxLogBytes)
        rotate(folder);
    QFile file;
    // Created for the collector's user and group only: its reasons name paths and hosts.
    if (openRegularFile(file, folder.logFile(), QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                        nullptr, nullptr, FileAccess::OwnerAndGroup))
        file.write(line);
}

} // namespace seatwatch
