#pragma once
// A real, tiny file system (tmpfs) mounted on a folder for the length of a test, to run code
// that writes data against a disk that really fills or turns read-only. Mounting needs root;
// where it is refused, mounted() is false and reason() says why, so the test can skip aloud.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

class SmallFileSystem {
public:
    SmallFileSystem(const QString &folder, int kibibytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = run({"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kibibytes), "tmpfs", folder});
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }

    // Fills the file system with a filler file until exactly freePages pages of 4 KiB are left.
    bool fill(int freePages)
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
        const qint64 whole = filler.size() / 4096 * 4096;
        return filler.resize(whole - qint64(freePages) * 4096);
    }

    bool makeReadOnly() { return run({"-o", "remount,ro", m_folder}); }

private:
    bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            m_reason = QStringLiteral("cannot mount a small tmpfs on %1 (needs root): %2 %3")
                           .arg(m_folder, mount.errorString(), QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
            return false;
        }
        return true;
    }

    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};
