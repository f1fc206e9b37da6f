#pragma once
// A command and everything it starts, ended together. startInOwnGroup makes the next start
// of the process lead a process group of its own; endProcessGroup kills that whole group,
// children and grandchildren included, whether the leader still runs or not. While a
// GroupTerminationGuard lives, a SIGTERM, SIGINT or SIGHUP to this program first kills the
// group and then ends the program as the signal would have. Nothing here reports errors: a
// group that has already gone is simply gone.
//
// Windows: the process is started in a new process group and ended alone; ending its
// children too needs a job object (assign the process, JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE),
// which is left for the Windows build.
#include <QtGlobal>

class QProcess;

namespace seatwatch {

void startInOwnGroup(QProcess &process);

// leader: the process's id as it was started (QProcess forgets it once the process ended).
void endProcessGroup(QProcess &process, qint64 leader);

class GroupTerminationGuard {
public:
    explicit GroupTerminationGuard(qint64 groupLeader);
    ~GroupTerminationGuard();
    GroupTerminationGuard(const GroupTerminationGuard &) = delete;
    GroupTerminationGuard &operator=(const GroupTerminationGuard &) = delete;
};

} // namespace seatwatch
