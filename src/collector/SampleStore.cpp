/*
 * Stores samples in the day and month files while holding the data lock. appendSample adds one
 * line to the day file and raises the day's month line when the sample has more licences in use.
 * replaceDay rewrites a whole day and sets its month line to the new peak. Before an append, a day
 * file whose first line is of an earlier year is moved into a folder named for that year, and the
 * move is recorded in m_moved.
 */
#include "collector/SampleStore.h"

#include "data/DayFile.h"
#include "data/LicLineWriter.h"
#include "collector/DataLock.h"
#include "collector/MonthFile.h"
#include "data/ProgramFolder.h"
#include "util/DiskSync.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"
#include "util/RegularFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace seatwatch {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}


} // namespace

// Appends bytes so that the file keeps CR LF line ends and is synced before true is returned; a
// file it had to create also has its folder synced.
bool appendWhole(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QFile file;
    bool existed = false;
    QString why;
    if (!openRegularFile(file, fileName, QIODevice::ReadWrite | QIODevice::Unbuffered, &why, &existed))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(fileName, why));
    const qint64 oldSize = file.size();
    qint64 at = oldSize;
    QByteArray out;
    if (oldSize > 0) {
        QByteArray tail;
        // Reads the last two bytes (one for a one-byte file) to see how the last line ends; a file
        // ending in CR LF or a lone CR gets nothing in front.
        if (file.seek(qMax<qint64>(0, oldSize - 2)))
            tail = file.read(2);
        if (tail.isEmpty())
            return fail(error, QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
        if (tail.endsWith('\n') && !tail.endsWith("\r\n")) {
            // A bare LF does not end a line for the reader: make it CR LF, so the last
            // sample and the new one read back as two lines.
            at = oldSize - 1;
            out = "\r\n";
        } else if (!tail.endsWith('\n') && !tail.endsWith('\r')) {
            out = "\r\n"; // a torn last line
        }
    }
    out += bytes;
    QString reason;
    bool ok = file.seek(at) && writeAll(file, out, &reason);
    if (!ok && reason.isEmpty())
        reason = file.errorString();
    if (!ok) {
        // Back to the old bytes: the cut end, and the LF if it was turned into a CR.
        file.resize(oldSize);
        // Only a write that began before the old end overwrote an LF, so only then is the LF
        // restored.
        if (at < oldSize && file.seek(at))
            file.write("\n", 1);
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, reason));
    }
    if (!syncFile(file, &reason, fileName))
        return fail(error, reason);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
    if (!existed && !syncFolder(QFileInfo(fileName).absolutePath(), &reason))
        return fail(error, reason);
    return true;
}

SampleStore::SampleStore(ProgramFolder programFolder, int lockTimeoutMs)
    : m_programFolder(std::move(programFolder)), m_lockTimeoutMs(lockTimeoutMs)
{
}

bool SampleStore::prepareFolders(QString *error) const
{
    if (!QDir().mkpath(ProgramFolder(m_programFolder).monthFolder()))
        return fail(error, QStringLiteral("cannot create %1").arg(ProgramFolder(m_programFolder).monthFolder()));
    return true;
}

bool SampleStore::appendSample(const QDate &day, const LicData &sample, QString *error,
                               const std::function<void()> &thenUnderLock)
{
    if (!prepareFolders(error))
        return false;
    // Waits for the lock no longer than m_lockTimeoutMs as m_deadline clamps it; without the lock
    // nothing is read or written.
    DataLock lock(ProgramFolder(m_programFolder).lockFile(), static_cast<int>(m_deadline.clampMs(m_lockTimeoutMs)));
    if (!lock.locked())
        return fail(error, lock.reason());
    // Runs under the lock and before the append, so a new sample is not added to a file that
    // starts with an earlier year's samples.
    if (!moveEarlierYear(day, error))
        return false;
    if (!appendWhole(ProgramFolder(m_programFolder).dayFile(day), formatLicLine(sample), error))
        return false;
    QString monthError;
    // The day line is already written at this point, so a month-file failure does not undo it.
    if (!updateMonthFile(ProgramFolder(m_programFolder).monthFile(day), day, sanitizeLicData(sample),
                         MonthUpdate::KeepHigher, &monthError))
        return fail(error, QStringLiteral("sample appended, but the month file was not updated: ") + monthError);
    // Called only after both files were updated, while the lock object is still in scope.
    if (thenUnderLock)
        thenUnderLock();
    return true;
}

namespace {

// The year of a day file's first line ("mm-dd-yyyy;..."); 0 when it names none.
int firstLineYear(const QString &fileName)
{
    QFile file;
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, nullptr))
        return 0;
    // The year is taken from characters 6 to 9 only when dashes stand at 2 and 5, as in
    // 01-03-2024.
    const QByteArray line = file.readLine(64);
    if (line.size() < 10 || line[2] != '-' || line[5] != '-')
        return 0;
    bool ok = false;
    const int year = line.mid(6, 4).toInt(&ok);
    return ok ? year : 0;
}

} // namespace

bool SampleStore::moveEarlierYear(const QDate &day, QString *error)
{
    // Cleared first so that a message from an earlier call is never reported again.
    m_moved.clear();
    const ProgramFolder folder(m_programFolder);
    const QString file = folder.dayFile(day);
    const int year = firstLineYear(file);
    // E.g. for 3 January 2025, a file starting 01-03-2024 is moved into the 2024 folder; a
    // missing, unparsable or current-year file stays.
    if (year <= 0 || year >= day.year())
        return true;
    const QString yearFolder = joinPath(folder.dataFolder(), QString::number(year));
    // Made by the collector or not at all: a link planted there would take the file elsewhere.
    if (const PathKind kind = pathKind(yearFolder); kind == PathKind::Link || (kind == PathKind::Other && !QFileInfo(yearFolder).isDir()))
        return fail(error, QStringLiteral("cannot move last year's %1: %2 is not a folder").arg(file, yearFolder));
    if (!QDir().mkpath(yearFolder))
        return fail(error, QStringLiteral("cannot move last year's %1: cannot create %2").arg(file, yearFolder));
    const QFileInfo name(file);
    QString target = joinPath(yearFolder, name.fileName());
    // An existing target is never overwritten: if name.txt is taken, the next try is name-2.txt,
    // then name-3.txt.
    for (int n = 2; pathKind(target) != PathKind::Missing; ++n)
        target = joinPath(yearFolder, name.completeBaseName() + QStringLiteral("-%1.txt").arg(n));
    QString reason;
    if (!renameOver(file, target, &reason))
        return fail(error, QStringLiteral("cannot move last year's %1 to %2: %3").arg(file, target, reason));
    m_moved = QStringLiteral("%1 held samples of %2: moved to %3")
                  .arg(QDir::toNativeSeparators(file)).arg(year).arg(QDir::toNativeSeparators(target));
    return true;
}

bool SampleStore::replaceDay(const QDate &day, const LicTable &samples, QString *error)
{
    if (!prepareFolders(error))
        return false;
    DataLock lock(ProgramFolder(m_programFolder).lockFile(), static_cast<int>(m_deadline.clampMs(m_lockTimeoutMs)));
    if (!lock.locked())
        return fail(error, lock.reason());
    QByteArray lines;
    for (const LicData &sample : samples)
        lines += formatLicLine(sample);
    if (!replaceFileDurably(ProgramFolder(m_programFolder).dayFile(day), lines, error))
        return false;
    // An empty day leaves the month file as it is; otherwise Replace writes the peak even when it
    // is lower than the old month line.
    if (samples.isEmpty())
        return true;
    return updateMonthFile(ProgramFolder(m_programFolder).monthFile(day), day, sanitizeLicData(peakSample(samples)),
                           MonthUpdate::Replace, error);
}

} // namespace seatwatch
