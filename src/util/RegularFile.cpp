/*
 * Implements the two file helpers for each platform. On POSIX, pathKind reads lstat, and
 * openRegularFile opens with O_NOFOLLOW and O_NONBLOCK, turns to an exclusive create when the name
 * is missing, then checks the open handle with fstat before truncating it or handing it to QFile,
 * so what is checked is exactly what gets used. On Windows the attributes are checked first, and
 * the handle's type is checked after QFile has opened the name. Every refusal goes through say(),
 * and checkRegularOrMissing maps pathKind's answer to true or false.
 */
#include "util/RegularFile.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace seatwatch {

namespace {

// Stores text in *reason when the caller asked for one and always returns false, so a refusal
// reads as return say(reason, ...).
bool say(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

QString notRegular(const QString &what)
{
    return QStringLiteral("it is %1, not a regular file; it was left as it is").arg(what);
}

#ifndef Q_OS_WIN
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The tests run in this order, so any mode none of them matches reads as "a special file"; this
// includes the zeroed mode left when fstat fails.
QString kindText(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}
#endif

} // namespace

#ifndef Q_OS_WIN

PathKind pathKind(const QString &fileName, QString *reason)
{
    struct stat st;
    // lstat looks at a link itself and not at what it points to, so a symbolic link comes back as
    // Link.
    if (::lstat(QFile::encodeName(fileName).constData(), &st) != 0) {
        if (errno == ENOENT)
            return PathKind::Missing;
        // Any failure other than ENOENT, such as no permission on a folder in the path, is Other,
        // with the system's text as the reason.
        say(reason, systemText(errno));
        return PathKind::Other;
    }
    if (S_ISREG(st.st_mode))
        return PathKind::Regular;
    say(reason, notRegular(kindText(st.st_mode)));
    return S_ISLNK(st.st_mode) ? PathKind::Link : PathKind::Other;
}

bool openRegularFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode, QString *reason, bool *existed,
                     FileAccess access)
{
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
    // Not following a link at the end of the path is the point; not blocking keeps a FIFO
    // (which has no writer) from hanging the open before the check below turns it away.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    // ReadOnly and ExistingOnly modes never create. NewOnly skips the plain open and goes straight
    // to the exclusive create.
    const bool mayCreate = writes && !(mode & QIODevice::ExistingOnly);
    const bool onlyNew = mode & QIODevice::NewOnly;
    const QByteArray path = QFile::encodeName(fileName);
    int fd = -1;
    bool was = true;
    // Up to three rounds. Each round tries a plain open, then an exclusive create when the name is
    // missing and creating is allowed. If another process creates the name between the two opens
    // (EEXIST), the next round opens what it made, and that file passes the same checks below.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        if (!onlyNew) {
            fd = ::open(path.constData(), flags);
            if (fd >= 0 || errno != ENOENT || !mayCreate)
                break;
        }
        // Exclusive, so whatever is planted between the two opens is never used.
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, access == FileAccess::Everyone ? 0666 : 0660);
        // A create that succeeds means nothing was there before; one that fails means something
        // was.
        was = fd < 0;
        if (fd >= 0 || errno != EEXIST || onlyNew)
            break;
    }
    const int error = errno;
    // For example, a missing parent folder makes even the create fail with ENOENT, so nothing
    // existed.
    if (fd < 0 && error == ENOENT)
        was = false;
    if (existed)
        *existed = was;
    if (fd < 0) {
        QString why;
        // The failed open is explained by looking at the path again. A link (refused through
        // O_NOFOLLOW) or a FIFO with no reader (a nonblocking write-only open gets ENXIO) is named
        // by its kind; anything else gets errno's text.
        const PathKind kind = pathKind(fileName, &why);
        return say(reason, kind == PathKind::Link || kind == PathKind::Other ? why : systemText(error));
    }
    // Zeroed so that a failing fstat still hands kindText a defined mode.
    struct stat st = {};
    // The check judges the handle that will be read or written, not the name. A read-only open of
    // a FIFO succeeds here as a valid fd and is turned away at this point.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString why = notRegular(kindText(st.st_mode));
        ::close(fd);
        return say(reason, why);
    }
    // Truncation waits until the file is known to be regular. O_NONBLOCK is then cleared so later
    // reads and writes block normally, while O_APPEND stays set.
    if (((mode & QIODevice::Truncate) && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const QString why = systemText(errno);
        ::close(fd);
        return say(reason, why);
    }
    // The handle has already done the truncating and the decision whether to create, so those
    // flags are dropped before QFile sees the mode.
    const QIODevice::OpenMode handleMode = mode & ~(QIODevice::Truncate | QIODevice::NewOnly | QIODevice::ExistingOnly);
    // With AutoCloseHandle, QFile owns fd once this open succeeds; only when it fails is fd closed
    // here.
    if (!file.open(fd, handleMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return say(reason, file.errorString());
    }
    return true;
}

#else

PathKind pathKind(const QString &fileName, QString *reason)
{
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(fileName.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file and a missing folder in the path both count as Missing, so a write mode
        // still goes on to try the open.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PathKind::Missing;
        say(reason, qt_error_string(int(error)));
        return PathKind::Other;
    }
    // This is checked before the folder bit, so a reparse point on a folder is reported as a link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        say(reason, notRegular(QStringLiteral("a link (reparse point)")));
        return PathKind::Link;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        say(reason, notRegular(QStringLiteral("a folder")));
        return PathKind::Other;
    }
    return PathKind::Regular;
}

bool openRegularFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode, QString *reason, bool *existed,
                     FileAccess access)
{
    QString why;
    const PathKind kind = pathKind(fileName, &why);
    if (existed)
        *existed = kind != PathKind::Missing;
    // Here the name is checked first and then opened by name, so the open handle's type is checked
    // again below.
    if (kind == PathKind::Link || kind == PathKind::Other)
        return say(reason, why);
    Q_UNUSED(access); // Windows files take their folder's access list
    file.setFileName(fileName);
    if (!file.open(mode))
        return say(reason, file.errorString());
    // A device name (NUL, COM1) passes the attribute check; its handle tells.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != FILE_TYPE_DISK) {
        file.close();
        return say(reason, notRegular(QStringLiteral("a device")));
    }
    return true;
}

#endif

// Missing and Regular pass. Link and Other fail with the reason pathKind sets for both.
bool checkRegularOrMissing(const QString &fileName, QString *reason)
{
    QString why;
    switch (pathKind(fileName, &why)) {
    case PathKind::Missing:
    case PathKind::Regular:
        return true;
    case PathKind::Link:
    case PathKind::Other:
        break;
    }
    return say(reason, why);
}

} // namespace seatwatch
