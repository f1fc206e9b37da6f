/*
 * Writes samples into the day and month files while holding the data folder's lock file, so
 * concurrent writers do not interleave. appendSample adds one line to the day file and then
 * updates the month file. replaceDay rewrites a whole day file through QSaveFile and replaces the
 * month entry with the day's peak sample. Both first create the Month folder, then hold a DataLock
 * until they return, when QLockFile's destructor releases it.
 */
#include "data/SampleStore.h"

#include "data/DayFile.h"
#include "data/LicLineWriter.h"
#include "data/MonthFile.h"
#include "util/FileSystem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace seatwatch {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Holds the data folder's lock for one store operation.
class DataLock {
public:
    DataLock(const QString &fileName, int timeoutMs) : m_lock(fileName)
    {
        // QLockFile's own wait sleeps 100 ms and more between tries; a store holds the lock
        // for about a millisecond, so try again often.
        const QDeadlineTimer deadline(timeoutMs);
        // tryLock(0) fails at once. Only a lock held elsewhere (LockFailedError) is retried, every
        // 2 ms until timeoutMs runs out; a permission or other error ends the wait at once.
        while (!(m_locked = m_lock.tryLock(0)) && m_lock.error() == QLockFile::LockFailedError
               && !deadline.hasExpired())
            QThread::msleep(2);
    }
    bool locked() const { return m_locked; }
    // Chooses the message from the last lock error, so a timeout and a permission problem read
    // differently.
    QString reason() const
    {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("another collector holds %1 too long").arg(m_lock.fileName());
        case QLockFile::PermissionError:
            return QStringLiteral("no permission to create %1").arg(m_lock.fileName());
        default:
            return QStringLiteral("cannot lock %1").arg(m_lock.fileName());
        }
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

} // namespace

bool appendWhole(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
    // oldSize is kept so that a failed write can be cut back to it.
    const qint64 oldSize = file.size();
    QByteArray out;
    if (oldSize > 0) {
        char last = 0;
        if (!file.seek(oldSize - 1) || !file.getChar(&last))
            return fail(error, QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
        // When the file's last line lacks its line end, CR LF is written first, so the new line
        // does not join the previous one.
        if (last != '\n' && last != '\r')
            out = "\r\n";
    }
    out += bytes;
    const qint64 written = file.write(out); // O_APPEND: lands at the end whatever the position
    if (written != out.size()) {
        const QString reason = file.errorString();
        // Cutting the file back to oldSize removes the partial line of a short write.
        file.resize(oldSize);
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, reason));
    }
    return true;
}

SampleStore::SampleStore(QString programFolder, int lockTimeoutMs)
    : m_programFolder(std::move(programFolder)), m_lockTimeoutMs(lockTimeoutMs)
{
}

QString SampleStore::lockFileName() const
{
    // The lock file lies in the data folder, next to the day and month files it guards.
    return joinPath(dataFolder(m_programFolder), QStringLiteral("getLicData.lock"));
}

bool SampleStore::prepareFolders(QString *error) const
{
    // mkpath also creates the data folder above Month, and it succeeds when both already exist.
    if (!QDir().mkpath(monthFolder(m_programFolder)))
        return fail(error, QStringLiteral("cannot create %1").arg(monthFolder(m_programFolder)));
    return true;
}

bool SampleStore::appendSample(const QDate &day, const LicData &sample, QString *error)
{
    if (!prepareFolders(error))
        return false;
    // The lock is taken only after the folders exist, because its file lives in the data folder.
    DataLock lock(lockFileName(), m_lockTimeoutMs);
    if (!lock.locked())
        return fail(error, lock.reason());
    // The day line is written before the month file is touched, so a month failure leaves the
    // sample in the day file.
    if (!appendWhole(dayFileName(m_programFolder, day), formatLicLine(sample), error))
        return false;
    QString monthError;
    // The message says the day line is already written, since the month update failed after it.
    if (!updateMonthFile(monthFileName(m_programFolder, day), day, sanitizeLicData(sample),
                         MonthUpdate::KeepHigher, &monthError))
        return fail(error, QStringLiteral("sample appended, but the month file was not updated: ") + monthError);
    return true;
}

bool SampleStore::replaceDay(const QDate &day, const LicTable &samples, QString *error)
{
    if (!prepareFolders(error))
        return false;
    DataLock lock(lockFileName(), m_lockTimeoutMs);
    if (!lock.locked())
        return fail(error, lock.reason());
    const QString fileName = dayFileName(m_programFolder, day);
    QSaveFile out(fileName);
    // QSaveFile writes to a temporary file, and only commit() replaces the day file, so a failed
    // write leaves the old day file intact.
    bool ok = out.open(QIODevice::WriteOnly);
    for (const LicData &sample : samples) {
        const QByteArray line = formatLicLine(sample);
        // Once ok is false the remaining writes are skipped, and the short-circuit below never
        // reaches commit, so the temporary file is discarded.
        ok = ok && out.write(line) == line.size();
    }
    if (!ok || !out.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(fileName, out.errorString()));
    // An empty table still leaves an empty day file, but the month file stays as it was.
    if (samples.isEmpty())
        return true;
    // The month entry is replaced with the peak sample of the new table, cleaned with
    // sanitizeLicData first.
    return updateMonthFile(monthFileName(m_programFolder, day), day, sanitizeLicData(peakSample(samples)),
                           MonthUpdate::Replace, error);
}

} // namespace seatwatch
