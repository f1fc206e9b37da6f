#pragma once
// A real, tiny filesystem for write tests: a tmpfs of the given size (or mounted read-only)
// on a temporary folder, unmounted when the object goes. Needs root on Linux; elsewhere, or
// when the mount is refused, isMounted() is false and why() says so, for a QSKIP.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <cerrno>
#include <cstring>
#endif

class SmallFilesystem {
public:
    enum Mode { Writable, ReadOnly };

    explicit SmallFilesystem(int kilobytes, Mode mode = Writable)
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        const unsigned long flags = mode == ReadOnly ? MS_RDONLY : 0;
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags, options.constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
#else
        Q_UNUSED(kilobytes);
        Q_UNUSED(mode);
        m_why = QStringLiteral("needs Linux to mount a small tmpfs");
#endif
    }
    ~SmallFilesystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
