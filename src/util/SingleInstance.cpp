#include "util/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace seatwatch {

namespace {

// The per-user runtime folder Qt reports, made (0700) when it is not there yet.
QString runtimeFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || QFileInfo(dir).isDir())
        return dir;
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Platform seam: whether pid is a running process of the user running this program.
bool isLiveProcessOfThisUser(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    const QFileInfo proc(QStringLiteral("/proc/") + QString::number(pid));
    return !proc.exists() || proc.ownerId() == uint(::getuid()); // no /proc: the signal test must do
#else
    return pid > 0; // QLockFile checks further itself
#endif
}

// A lock that nobody can be holding: unreadable, malformed, or naming no live process of ours.
bool isStale(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    bool ok = false;
    const qint64 pid = file.readLine(64).trimmed().toLongLong(&ok);
    return !ok || !isLiveProcessOfThisUser(pid);
}

} // namespace

SingleInstance::SingleInstance(const QString &executablePath, const QString &lockDir)
{
    const QString dir = lockDir.isEmpty() ? runtimeFolder() : lockDir;
    const QByteArray key = QCryptographicHash::hash(QFileInfo(executablePath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    m_path = dir + QStringLiteral("/seatwatch-") + QString::fromLatin1(key) + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock is only stale when its owner process is gone
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (isStale(m_path))
        QFile::remove(m_path);
    return m_lock->tryLock(0) || m_lock->error() != QLockFile::LockFailedError;
}

} // namespace seatwatch
