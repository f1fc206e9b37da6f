#include "collector/SampleStore.h"

#include "data/DayFile.h"
#include "data/LicLineWriter.h"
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

// Holds the data folder's lock for one store operation.
class DataLock {
public:
    DataLock(const QString &fileName, int timeoutMs) : m_lock(fileName)
    {
        // QLockFile's own wait sleeps 100 ms and more between tries; a store holds the lock
        // for about a millisecond, so try again often. QLockFile reads a held lock file to
        // see whether it is stale, following a link there and waiting on a FIFO: anything but
        // a regular file (or none) is refused before each try.
        const QDeadlineTimer deadline(timeoutMs);
        while (checkRegularOrMissing(fileName, &m_refusal) && !(m_locked = m_lock.tryLock(0))
               && m_lock.error() == QLockFile::LockFailedError && !deadline.hasExpired())
            QThread::msleep(2);
    }
    bool locked() const { return m_locked; }
    QString reason() const
    {
        if (!m_refusal.isEmpty())
            return QStringLiteral("cannot lock %1: %2").arg(m_lock.fileName(), m_refusal);
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("another collector holds %1 too long").arg(m_lock.fileName());
        default:
            return QStringLiteral("cannot lock %1: %2").arg(m_lock.fileName(), systemReason());
        }
    }

private:
    // QLockFile keeps the system's reason to itself; asking the folder the same way gets it.
    QString systemReason() const
    {
        QFile probe(m_lock.fileName());
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return probe.errorString();
        const bool written = probe.write("lock\n", 5) == 5; // a full disk fails here
        const QString reason = written ? QStringLiteral("the lock file could not be written") : probe.errorString();
        probe.remove();
        return reason;
    }

    QLockFile m_lock;
    QString m_refusal;
    bool m_locked = false;
};

} // namespace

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

SampleStore::SampleStore(QString programFolder, int lockTimeoutMs)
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
    DataLock lock(ProgramFolder(m_programFolder).lockFile(), static_cast<int>(m_deadline.clampMs(m_lockTimeoutMs)));
    if (!lock.locked())
        return fail(error, lock.reason());
    if (!appendWhole(ProgramFolder(m_programFolder).dayFile(day), formatLicLine(sample), error))
        return false;
    QString monthError;
    if (!updateMonthFile(ProgramFolder(m_programFolder).monthFile(day), day, sanitizeLicData(sample),
                         MonthUpdate::KeepHigher, &monthError))
        return fail(error, QStringLiteral("sample appended, but the month file was not updated: ") + monthError);
    if (thenUnderLock)
        thenUnderLock();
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
    if (samples.isEmpty())
        return true;
    return updateMonthFile(ProgramFolder(m_programFolder).monthFile(day), day, sanitizeLicData(peakSample(samples)),
                           MonthUpdate::Replace, error);
}

} // namespace seatwatch
