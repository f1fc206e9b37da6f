#pragma once
// Puts something other than a regular file where a program expects one (a link to a private
// file, a dangling link, a FIFO, a device node, a folder) and describes what lies at a path
// without following links, so a test can show that a refused path was left exactly as it was.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace planted {

// Creates kind at path: "nothing", "regular", "link" (to target), "fifo", "device" (a
// character device like /dev/null) or "folder". False when the system refused.
inline bool plant(const QString &kind, const QString &path, const QString &target = {})
{
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("nothing"))
        return true;
    if (kind == QLatin1String("regular")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("old bytes\r\n") == 11;
    }
    if (kind == QLatin1String("link"))
        return ::symlink(QFile::encodeName(target).constData(), p.constData()) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(p.constData(), 0666) == 0;
    if (kind == QLatin1String("device"))
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("folder"))
        return ::mkdir(p.constData(), 0777) == 0;
    return false;
}

// What lies at path: its type, a link's target and the bytes of a regular file (never opening
// anything that could block).
inline QByteArray describe(const QString &path)
{
    struct stat st;
    const QByteArray p = QFile::encodeName(path);
    if (::lstat(p.constData(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(p.constData(), target, sizeof target);
        return "link to " + QByteArray(target, n < 0 ? 0 : int(n));
    }
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISCHR(st.st_mode))
        return "device " + QByteArray::number(major(st.st_rdev)) + ':' + QByteArray::number(minor(st.st_rdev));
    if (S_ISDIR(st.st_mode))
        return "folder";
    QFile f(path);
    return "file " + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
}

} // namespace planted
