/*
 * Thin wrappers over the system calls that make writes durable. Every failure goes through fail(),
 * which fills the optional error text and returns false, so callers can simply return its result.
 * Names reach std::filesystem through fsPath: wide characters on Windows, the bytes of
 * QFile::encodeName elsewhere.
 */
#include "util/DiskSync.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace seatwatch {

namespace {

// A null error is allowed; the reason is then dropped, but false still comes back.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

std::filesystem::path fsPath(const QString &name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

} // namespace

QString systemErrorText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

bool syncFile(QFileDevice &file, QString *error, const QString &fileName)
{
    const QString name = fileName.isEmpty() ? file.fileName() : fileName;
    // handle() is negative for a file that is not open, so that is refused before any system call.
    const int fd = file.handle();
    if (fd < 0)
        return fail(error, QStringLiteral("cannot sync %1: not open").arg(name));
#ifdef Q_OS_WIN
    const int rc = _commit(fd); // FlushFileBuffers on the file's handle
#else
    // An fsync interrupted by a signal (EINTR) is simply repeated; any other failure ends the loop
    // with errno kept for the message.
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
#endif
    if (rc != 0)
        return fail(error, QStringLiteral("cannot sync %1: %2").arg(name, systemErrorText(errno)));
    return true;
}

bool syncFolder(const QString &folder, QString *error)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(error);
    return true; // NTFS journals its names; there is no handle to flush for a folder
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot open folder %1: %2").arg(folder, systemErrorText(errno)));
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    // Saved before close(), which may change errno.
    const int syncErrno = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; their names are as durable as they get.
    if (rc != 0 && syncErrno != EINVAL && syncErrno != ENOTSUP)
        return fail(error, QStringLiteral("cannot sync folder %1: %2").arg(folder, systemErrorText(syncErrno)));
    return true;
#endif
}

bool renameOver(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec); // rename(2); MoveFileExW(REPLACE_EXISTING)
    if (ec)
        return fail(error, QStringLiteral("cannot rename %1 to %2: %3")
                               .arg(from, to, QString::fromStdString(ec.message())));
    return true;
}

} // namespace seatwatch
