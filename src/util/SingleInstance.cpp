#include "util/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace seatwatch {

SingleInstance::SingleInstance(const QString &executablePath, const QString &lockDir)
{
    const QString dir = lockDir.isEmpty() ? QDir::tempPath() : lockDir;
    const QByteArray key = QCryptographicHash::hash(QFileInfo(executablePath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    m_path = dir + QStringLiteral("/seatwatch-") + user + QLatin1Char('-') + QString::fromLatin1(key)
        + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock is only stale when its owner process is gone
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    return m_lock->tryLock(0) || m_lock->error() != QLockFile::LockFailedError;
}

} // namespace seatwatch
