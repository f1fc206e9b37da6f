#pragma once
// The data folder's lock (data/getLicData.lock), held for one operation: a store of a sample,
// a rotation of the log. Tried often until a deadline, since a holder keeps it for about a
// millisecond; anything but a regular file (or none) at the lock's path is refused, because
// QLockFile would follow a link there or wait on a FIFO. reason() says why it was not taken.
#include "util/RegularFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QThread>

namespace seatwatch {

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

} // namespace seatwatch
