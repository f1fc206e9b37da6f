#include "util/ProcessGroup.h"

#include "util/ProcessJob.h"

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

ProcessGroup::ProcessGroup(QProcess &process)
    : m_process(process)
{
    // Suspended until it is in the job: nothing it starts can be quicker than the joining.
    // QProcess starts synchronously here, so waitForStarted() does not wait on the suspension.
    m_process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED;
    });
}

void ProcessGroup::end()
{
    if (m_job)
        m_job->terminate();
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill(); // the leader, should it run outside the job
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

ProcessGroup::ProcessGroup(QProcess &process)
    : m_process(process)
{
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void ProcessGroup::end()
{
    if (m_leader > 0)
        ::kill(-static_cast<pid_t>(m_leader), SIGKILL);
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill(); // the leader, should it have left the group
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

// Windows: the job closes with it, ending whatever still runs in it.
ProcessGroup::~ProcessGroup() = default;

bool ProcessGroup::start(QString *reason)
{
    m_process.start();
    if (!m_process.waitForStarted()) {
        *reason = m_process.errorString();
        return false;
    }
    m_leader = m_process.processId();
#ifdef Q_OS_WIN
    m_job = std::make_unique<ProcessJob>();
    if (m_job->adoptSuspended(static_cast<unsigned long>(m_leader)) == ProcessJob::Adoption::NotResumed) {
        m_process.kill(); // never left suspended
        m_process.waitForFinished(5000);
        *reason = QStringLiteral("its first thread could not be resumed");
        return false;
    }
#endif
    return true;
}

} // namespace seatwatch
