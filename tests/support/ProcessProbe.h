#pragma once
// Whether a process still runs, for tests that end processes they did not start themselves
// (a collector script's children): an orphan that is dead but not yet reaped by whoever
// adopted it counts as ended.
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/types.h>

inline bool processRuns(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // no /proc: kill() is all there is to ask
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')'); // the state follows the program's name
    return name < 0 || line.mid(name + 2, 1) != "Z";
}
