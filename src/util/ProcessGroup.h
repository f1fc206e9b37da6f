#pragma once
// A command and everything it starts, ended together: a process group of its own on POSIX, a
// job object on Windows (joined before its first instruction; it ends with this program too).
// start() fails as QProcess's start does, or on Windows when the new process cannot be let run
// (it is then killed), with the reason. end() kills the whole tree, children and grandchildren
// included, whether the leader still runs or not; a tree already gone is simply gone.
#include <QString>
#include <QtGlobal>

#include <memory>

class QProcess;

namespace seatwatch {

class ProcessJob;

class ProcessGroup {
public:
    // process must outlive the group and not be started yet.
    explicit ProcessGroup(QProcess &process);
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup &) = delete;
    ProcessGroup &operator=(const ProcessGroup &) = delete;

    // Starts the process as the leader of its own tree and waits until it has started.
    bool start(QString *reason);
    // The leader's id as it was started (QProcess forgets it once the process ended); 0 before.
    qint64 leader() const { return m_leader; }
    void end();

private:
    QProcess &m_process;
    qint64 m_leader = 0;
#ifdef Q_OS_WIN
    std::unique_ptr<ProcessJob> m_job;
#endif
};

// While a guard lives, a SIGTERM, SIGINT or SIGHUP to this program first kills the group and
// then ends the program as the signal would have. Windows needs none: the job ends with us.
class GroupTerminationGuard {
public:
    explicit GroupTerminationGuard(qint64 groupLeader);
    ~GroupTerminationGuard();
    GroupTerminationGuard(const GroupTerminationGuard &) = delete;
    GroupTerminationGuard &operator=(const GroupTerminationGuard &) = delete;
};

} // namespace seatwatch
