#include "util/ProcessGroup.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace seatwatch {

#ifdef Q_OS_WIN

void startInOwnGroup(QProcess &process)
{
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_PROCESS_GROUP; });
}

void endProcessGroup(QProcess &process, qint64)
{
    if (process.state() != QProcess::NotRunning)
        process.kill();
}

GroupTerminationGuard::GroupTerminationGuard(qint64) {}
GroupTerminationGuard::~GroupTerminationGuard() = default;

#else

namespace {

volatile sig_atomic_t guardedGroup = 0;
const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[3];

extern "C" void endGroupThenSelf(int signo)
{
    if (guardedGroup > 0)
        ::kill(-static_cast<pid_t>(guardedGroup), SIGKILL);
    ::signal(signo, SIG_DFL); // then end as the signal would have
    ::raise(signo);
}

} // namespace

void startInOwnGroup(QProcess &process)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void endProcessGroup(QProcess &process, qint64 leader)
{
    if (leader > 0)
        ::kill(-static_cast<pid_t>(leader), SIGKILL);
    if (process.state() != QProcess::NotRunning)
        process.kill(); // the leader, should it have left the group
}

GroupTerminationGuard::GroupTerminationGuard(qint64 groupLeader)
{
    guardedGroup = static_cast<sig_atomic_t>(groupLeader);
    struct sigaction action = {};
    action.sa_handler = endGroupThenSelf;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(endingSignals[i], &action, &previous[i]);
}

GroupTerminationGuard::~GroupTerminationGuard()
{
    for (int i = 0; i < 3; ++i)
        ::sigaction(endingSignals[i], &previous[i], nullptr);
    guardedGroup = 0;
}

#endif

} // namespace seatwatch
