/*
 * Turns a host's catch-up mark into one semicolon-separated value and back, and reads or writes it
 * as that host's line in the program folder's mark file through the host-state line helpers.
 * Malformed text parses to a default mark, which isValid() rejects. Writing rereads the whole
 * file, swaps in only this host's line and replaces the file. fileIdentity supplies the value a
 * later reader compares to tell a day file from one put in its place.
 */
#include "collector/CatchUpMark.h"

#include "data/HostStateLines.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace seatwatch {

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

} // namespace

// On Unix the open handle's device and inode, as "2049.131073"; elsewhere the file's birth time in
// milliseconds; empty when neither is available.
QByteArray fileIdentity(const QFileDevice &file, const QString &fileName)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(fileName);
    struct stat st;
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0)
        return {};
    return QByteArray::number(qulonglong(st.st_dev)) + '.' + QByteArray::number(qulonglong(st.st_ino));
#else
    Q_UNUSED(file);
    const QDateTime born = QFileInfo(fileName).birthTime();
    return born.isValid() ? QByteArray::number(born.toMSecsSinceEpoch()) : QByteArray();
#endif
}

// day;file;offset;lines;last bytes in hex;latest archived sample;archive (last: a path may hold ';').
QByteArray catchUpMarkText(const CatchUpMark &mark)
{
    return mark.day.toString(Qt::ISODate).toLatin1() + ';' + mark.file + ';' + QByteArray::number(mark.offset) + ';'
        + QByteArray::number(mark.lines) + ';'
        + mark.lastBytes.toHex() + ';' + mark.lastArchived.toString(TimeFormat).toLatin1() + ';'
        + mark.archive.toUtf8().replace('\r', ' ').replace('\n', ' ');
}

CatchUpMark parseCatchUpMark(const QByteArray &text)
{
    const QList<QByteArray> fields = text.split(';');
    // Seven fields at least: six fixed ones, then the archive, which may be split further.
    if (fields.size() < 7)
        return {};
    CatchUpMark mark;
    bool offsetOk = false, linesOk = false;
    mark.day = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    mark.file = fields[1];
    mark.offset = fields[2].toLongLong(&offsetOk);
    mark.lines = fields[3].toInt(&linesOk);
    mark.lastBytes = QByteArray::fromHex(fields[4]);
    mark.lastArchived = QDateTime::fromString(QString::fromLatin1(fields[5]), TimeFormat);
    mark.lastArchived.setTimeSpec(Qt::UTC); // the archive's naive times
    // The archive starts after the sixth ';': field sizes 10, 3, 4, 2, 8, 19 give 46 plus 6
    // separators, so it starts at byte 52, keeping any ';' inside the path.
    qsizetype archiveAt = 6;
    for (int i = 0; i < 6; ++i)
        archiveAt += fields[i].size();
    mark.archive = QString::fromUtf8(text.mid(archiveAt));
    // fromHex drops bad digits, so a decoded size that is not half the hex length means a damaged
    // field.
    if (!offsetOk || !linesOk || mark.lastBytes.size() > CatchUpMark::LastBytes || mark.lastBytes.size() > mark.offset
        || fields[4].size() != 2 * mark.lastBytes.size())
        return {};
    return mark.isValid() ? mark : CatchUpMark();
}

bool readCatchUpMark(const ProgramFolder &programFolder, const QString &host, CatchUpMark &mark, QString *error)
{
    // Reset first, so a failed read leaves the caller an invalid mark.
    mark = CatchUpMark();
    QByteArray bytes;
    bool existed = false;
    if (!readWholeFile(ProgramFolder(programFolder).catchUpMarkFile(), bytes, &existed, error, 1024 * 1024))
        return false;
    mark = parseCatchUpMark(hostStateValue(bytes, host));
    return true;
}

bool writeCatchUpMark(const ProgramFolder &programFolder, const QString &host, const CatchUpMark &mark, QString *error)
{
    const QString fileName = ProgramFolder(programFolder).catchUpMarkFile();
    QByteArray old;
    bool existed = false;
    // Another host's collector may replace the file meanwhile and lose this line: that host's
    // next run then reads its day files whole, nothing worse.
    return readWholeFile(fileName, old, &existed, error, 1024 * 1024)
        && replaceFileDurably(fileName, withHostState(old, host, catchUpMarkText(mark)), error, FileSync::RenameOnly,
                              FileAccess::OwnerAndGroup);
}

} // namespace seatwatch
