#include "collector/SimulatedServer.h"

#include "data/ProgramFolder.h"
#include "util/DurableFile.h"

#include <QDir>

namespace seatwatch {

bool keepSimulatedServerStart(const QString &programFolder, const QDateTime &latestStart, QDateTime *start,
                              QString *error)
{
    const ProgramFolder folder(programFolder);
    QByteArray bytes;
    bool existed = false;
    if (!readWholeFile(folder.simulatedServerFile(), bytes, &existed, error, 4096))
        return false;
    const QByteArray key = "started=";
    const QByteArray line = bytes.trimmed();
    const QDateTime kept = line.startsWith(key)
        ? QDateTime::fromString(QString::fromLatin1(line.mid(key.size())), Qt::ISODate)
        : QDateTime(); // not ours to read: started afresh
    if (kept.isValid() && kept <= latestStart) {
        *start = kept;
        return true;
    }
    *start = latestStart;
    QDir().mkpath(folder.dataFolder());
    return replaceFileDurably(folder.simulatedServerFile(),
                              key + latestStart.toString(Qt::ISODate).toLatin1() + "\r\n", error,
                              FileSync::ToDisk, FileAccess::OwnerAndGroup);
}

} // namespace seatwatch
