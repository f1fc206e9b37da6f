#pragma once
// A throw-away program folder (with a blank in its path) holding data/ and an optional
// collector script, for tests that run real processes.
#include "util/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TempProgramFolder {
public:
    TempProgramFolder() : m_dir(QDir::tempPath() + QStringLiteral("/seatwatch prog XXXXXX"))
    {
        QDir(path()).mkpath(QStringLiteral("data/Month"));
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Writes an executable shell script as the collector.
    bool writeCollector(const QByteArray &body) const
    {
        return writeFile(seatwatch::collectorFileName(), "#!/bin/sh\n" + body + "\n",
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool writeFile(const QString &relative, const QByteArray &bytes,
                   QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner) const
    {
        QFile f(file(relative));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(bytes);
        f.close();
        return f.setPermissions(perms);
    }

    // The file's bytes; empty when it cannot be read (yet).
    QByteArray readFile(const QString &relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The process id a collector script wrote with `echo $$ > pid.txt`; 0 until it has.
    qint64 collectorPid() const { return readFile(QStringLiteral("pid.txt")).trimmed().toLongLong(); }

private:
    QTemporaryDir m_dir;
};
