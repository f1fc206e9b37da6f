#pragma once
// A PostgreSQL test server that stops answering without going away: its postmaster and every
// backend are sent SIGSTOP, so connections are accepted by the kernel and then hang, as with a
// server stuck on a dead disk. SIGCONT when the object goes.
#include "PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>

class FrozenServer {
public:
    explicit FrozenServer(const PgCluster &cluster)
    {
        const QString pidFile = QFileInfo(cluster.logFile()).absolutePath() + QStringLiteral("/data/postmaster.pid");
        QFile f(pidFile);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const qint64 postmaster = f.readLine().trimmed().toLongLong();
        if (postmaster <= 0)
            return;
        m_pids << postmaster;
        // Its children (backends, checkpointer, walwriter...): field 4 of /proc/<pid>/stat.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (after.size() > 1 && after[1].toLongLong() == postmaster)
                m_pids << entry.toLongLong();
        }
        for (qint64 pid : m_pids)
            ::kill(static_cast<pid_t>(pid), SIGSTOP);
    }
    ~FrozenServer()
    {
        for (qint64 pid : m_pids)
            ::kill(static_cast<pid_t>(pid), SIGCONT);
    }
    FrozenServer(const FrozenServer &) = delete;
    FrozenServer &operator=(const FrozenServer &) = delete;

    bool isFrozen() const { return !m_pids.isEmpty(); }

private:
    QList<qint64> m_pids;
};
