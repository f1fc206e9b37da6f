#include "util/ProcessJob.h"

#ifdef _WIN32 // elsewhere a process group does this job (ProcessGroup.cpp)

#include <windows.h>

#include <cstddef>
#include <tlhelp32.h>

namespace seatwatch {

namespace {

// The exit code of processes ended with the job; callers say themselves why they ended it.
constexpr UINT EndedExitCode = 1;

// Qt does not hand out the new process's thread handle, so its threads are found by process
// id; a process just created suspended has exactly one. False when none could be resumed.
bool resumeThreadsOf(DWORD processId)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool resumed = false;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        const bool hasOwner = entry.dwSize >= offsetof(THREADENTRY32, th32OwnerProcessID) + sizeof(DWORD);
        entry.dwSize = sizeof entry;
        if (!hasOwner || entry.th32OwnerProcessID != processId)
            continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        if (ResumeThread(thread) != static_cast<DWORD>(-1))
            resumed = true;
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return resumed;
}

} // namespace

ProcessJob::ProcessJob()
{
    const HANDLE job = CreateJobObjectW(nullptr, nullptr); // not inherited by what we start
    if (!job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job); // a job that could outlive us is worse than none
        return;
    }
    m_job = job;
}

ProcessJob::~ProcessJob()
{
    if (m_job)
        CloseHandle(m_job);
}

ProcessJob::Adoption ProcessJob::adoptSuspended(unsigned long processId)
{
    bool inJob = false;
    if (m_job) {
        const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId);
        if (process) {
            inJob = AssignProcessToJobObject(m_job, process) != FALSE;
            CloseHandle(process);
        }
    }
    if (!resumeThreadsOf(processId))
        return Adoption::NotResumed;
    return inJob ? Adoption::InJob : Adoption::Alone;
}

void ProcessJob::terminate()
{
    if (!m_job)
        return;
    TerminateJobObject(m_job, EndedExitCode);
    CloseHandle(m_job);
    m_job = nullptr;
}

} // namespace seatwatch

#endif
