// Checks ProcessJob with real Windows processes: built and run by scripts/check-windows.sh
// (mingw-w64 and Wine, or on Windows itself), not by CTest. Free of Qt, so it needs no Qt for
// Windows. One program in four roles, chosen by its first argument:
//   (none)      runs the checks; exit code = number of failed checks
//   owner       starts a child in a job of its own, then waits to be killed
//   child       starts a grandchild, prints the grandchild's id, then waits forever
//   grandchild  waits forever
#include "util/ProcessJob.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using seatwatch::ProcessJob;

namespace {

constexpr DWORD DeadlineMs = 30000; // generous: Wine and a busy machine are slow

std::wstring selfPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Starts this program in a role; its standard output goes to out (inherited) when given.
PROCESS_INFORMATION startSelf(const wchar_t *role, DWORD flags, HANDLE out)
{
    std::wstring line = L"\"" + selfPath() + L"\" " + role;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (out) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, out != nullptr, flags, nullptr, nullptr, &startup,
                        &started))
        started = PROCESS_INFORMATION{};
    return started;
}

// The grandchild's id, as the child prints it: a pipe whose writing end the child inherits.
struct GrandchildPipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;

    GrandchildPipe()
    {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        CreatePipe(&read, &write, &inherited, 0);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    }
    ~GrandchildPipe()
    {
        CloseHandle(read);
        if (write)
            CloseHandle(write);
    }
    // Once the writer has started: only it holds the writing end, so its death ends the read.
    HANDLE grandchild()
    {
        CloseHandle(write);
        write = nullptr;
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(read, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            line += c;
        const DWORD id = std::strtoul(line.c_str(), nullptr, 10);
        return id ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id) : nullptr;
    }
};

bool endsWithin(HANDLE process, DWORD ms)
{
    return WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
}

int failures = 0;

void check(bool ok, const char *name, const char *why)
{
    std::printf(ok ? "ok   %s\n" : "FAIL %s: %s\n", name, why);
    std::fflush(stdout);
    failures += ok ? 0 : 1;
}

// The ways the tree is ended: by the job's owner, or by the owner's death.
enum class Ending { Terminate, CloseJob, KillOwner };

void treeEnds(const char *name, Ending ending)
{
    GrandchildPipe pipe;
    PROCESS_INFORMATION owner = {};
    PROCESS_INFORMATION child = {};
    auto job = std::make_unique<ProcessJob>();
    if (ending == Ending::KillOwner) {
        owner = startSelf(L"owner", 0, pipe.write);
        if (!owner.hProcess)
            return check(false, name, "owner not started");
    } else {
        child = startSelf(L"child", CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, pipe.write);
        if (!child.hProcess)
            return check(false, name, "child not started");
        CloseHandle(child.hThread); // resumed by its id, as with QProcess
        if (job->adoptSuspended(child.dwProcessId) != ProcessJob::Adoption::InJob)
            return check(false, name, "child not adopted into the job");
    }
    const HANDLE grandchild = pipe.grandchild();
    if (!grandchild)
        return check(false, name, "no grandchild reported");
    if (endsWithin(grandchild, 0))
        return check(false, name, "grandchild ended by itself");

    if (ending == Ending::Terminate)
        job->terminate();
    else if (ending == Ending::CloseJob)
        job.reset();
    else
        TerminateProcess(owner.hProcess, 9);
    check(endsWithin(grandchild, DeadlineMs), name, "grandchild still runs");
    if (!endsWithin(grandchild, 0))
        TerminateProcess(grandchild, 9);
    CloseHandle(grandchild);
    for (HANDLE h : {owner.hProcess, owner.hThread, child.hProcess})
        if (h)
            CloseHandle(h);
}

// Shows the check can fail: without a job, killing the child leaves the grandchild running.
void grandchildOutlivesChildKilledAlone()
{
    const char *name = "without a job the grandchild outlives its killed parent";
    GrandchildPipe pipe;
    const PROCESS_INFORMATION child = startSelf(L"child", 0, pipe.write);
    if (!child.hProcess)
        return check(false, name, "child not started");
    const HANDLE grandchild = pipe.grandchild();
    if (!grandchild)
        return check(false, name, "no grandchild reported");
    TerminateProcess(child.hProcess, 9);
    const bool childGone = endsWithin(child.hProcess, DeadlineMs);
    check(childGone && !endsWithin(grandchild, 0), name, "grandchild ended with its parent");
    TerminateProcess(grandchild, 9);
    for (HANDLE h : {grandchild, child.hProcess, child.hThread})
        CloseHandle(h);
}

int runChecks()
{
    treeEnds("terminate ends child and grandchild", Ending::Terminate);
    treeEnds("closing the job ends child and grandchild", Ending::CloseJob);
    treeEnds("the owner's death ends child and grandchild", Ending::KillOwner);
    grandchildOutlivesChildKilledAlone();
    return failures;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring role = argc > 1 ? argv[1] : L"";
    if (role == L"grandchild") {
        Sleep(INFINITE);
    } else if (role == L"child") {
        const PROCESS_INFORMATION grandchild = startSelf(L"grandchild", 0, nullptr);
        std::printf("%lu\n", grandchild.dwProcessId);
        std::fflush(stdout);
        Sleep(INFINITE);
    } else if (role == L"owner") {
        ProcessJob job;
        const PROCESS_INFORMATION child =
            startSelf(L"child", CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP, GetStdHandle(STD_OUTPUT_HANDLE));
        if (!child.hProcess || job.adoptSuspended(child.dwProcessId) != ProcessJob::Adoption::InJob)
            return 3; // the checker then reads no grandchild
        Sleep(INFINITE);
    }
    return runChecks();
}
