#include "explorer/LatestSampleHost.h"

#include "archive/SampleArchive.h"
#include "data/LineSource.h"
#include "data/SampleLine.h"
#include "util/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace seatwatch {

namespace {

// A sample line is far shorter; the tail holds the last lines of even a long user list.
constexpr qint64 TailBytes = 64 * 1024;

// The day file written last: day files carry no year, so the newest is told by its time.
QString newestDayFile(const ProgramFolder &folder, const QDate &today)
{
    QString newest;
    QDateTime newestTime;
    for (int back = 0; back <= 366; ++back) {
        const QString name = folder.dayFile(today.addDays(-back));
        if (pathKind(name) != PathKind::Regular)
            continue;
        const QDateTime modified = QFileInfo(name).lastModified().toUTC();
        if (newest.isEmpty() || modified > newestTime) {
            newest = name;
            newestTime = modified;
        }
    }
    return newest;
}

} // namespace

QString dayFileLatestHost(const ProgramFolder &folder, const QDate &today)
{
    const QString name = newestDayFile(folder, today);
    QFile file;
    if (name.isEmpty() || !openRegularFile(file, name, QIODevice::ReadOnly, nullptr))
        return {};
    const qint64 start = std::max<qint64>(0, file.size() - TailBytes);
    if (!file.seek(start))
        return {};
    QByteArray tail = file.read(TailBytes);
    QBuffer buffer(&tail);
    buffer.open(QIODevice::ReadOnly);
    LineSource lines(buffer);
    QByteArrayView line;
    QString host;
    bool first = true;
    while (lines.next(line)) {
        // The tail may begin inside a line: that piece is no sample.
        if (std::exchange(first, false) && start > 0)
            continue;
        LicData sample;
        if (parseSampleLine(line, sample))
            host = sample.LicHost;
    }
    return host;
}

QString latestSampleHost(const ProgramFolder &folder, const QDate &today, SampleArchive &archive,
                         const QStringList &hosts)
{
    if (hosts.isEmpty())
        return {};
    const QString fromDayFile = dayFileLatestHost(folder, today);
    if (hosts.contains(fromDayFile))
        return fromDayFile;
    QString latest = hosts.constFirst();
    QDateTime latestTime;
    for (const QString &host : hosts) {
        QDateTime takenAt;
        QString ignored; // a host that cannot be asked about is passed over
        if (archive.lastSampleTime(host, takenAt, &ignored) && takenAt.isValid()
            && (!latestTime.isValid() || takenAt > latestTime)) {
            latest = host;
            latestTime = takenAt;
        }
    }
    return latest;
}

} // namespace seatwatch
