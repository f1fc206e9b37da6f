#include "util/ProcessRunner.h"

#include "util/FileSystem.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace seatwatch {

namespace {

// Platform seam: how "window style 0" is honoured. Only Windows has a window to hide;
// elsewhere a console program has none and gets no focus.
void applyWindowStyle(QProcess &process, int windowStyle)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([windowStyle](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(windowStyle == 0 ? SW_HIDE : SW_SHOWNOACTIVATE);
        if (windowStyle == 0)
            args->flags |= CREATE_NO_WINDOW;
    });
#else
    Q_UNUSED(process);
    Q_UNUSED(windowStyle);
#endif
}

// Platform seam: the program leads a process group of its own, so that ending it reaches
// whatever it started (a collector that is a script and its children). Windows has no groups
// to signal; there only the program itself is ended.
void leadOwnGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    Q_UNUSED(process);
#else
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

// The started program's group; 0 when it did not start (or on Windows). The parent sets the
// group too, so a stop that comes before the child has run cannot miss it.
qint64 startedGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    Q_UNUSED(process);
    return 0;
#else
    const qint64 pid = process.processId();
    if (pid > 0)
        ::setpgid(static_cast<pid_t>(pid), static_cast<pid_t>(pid)); // EACCES once it has exec'd: fine
    return pid;
#endif
}

} // namespace

void ProcessRunner::signalGroup(bool kill)
{
#ifdef Q_OS_WIN
    if (!m_process)
        return;
    if (kill)
        m_process->kill();
    else
        m_process->terminate();
#else
    // m_group is cleared once the leader's end is reported, so its id is not signalled after
    // it could belong to someone else.
    if (m_group > 0)
        ::kill(-static_cast<pid_t>(m_group), kill ? SIGKILL : SIGTERM);
    else if (m_process)
        kill ? m_process->kill() : m_process->terminate();
#endif
}

ProcessRunner::ProcessRunner(QObject *parent) : QObject(parent)
{
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        if (m_process)
            signalGroup(true);
    });
}

ProcessRunner::~ProcessRunner()
{
    if (!m_process)
        return;
    // The program ends with us: the window is already gone, so this short wait stalls nothing
    // the user sees. Nobody listens any more, so no result is reported.
    m_process->disconnect(this);
    const int grace = m_stopping ? qMax(0, m_grace.remainingTime()) : 3000;
    if (!m_stopping)
        signalGroup(false);
    if (!m_process->waitForFinished(grace)) {
        signalGroup(true);
        m_process->waitForFinished(1000);
    }
    signalGroup(true); // a child that outlived the request is not left behind
    delete m_process;
}

QString ProcessRunner::displayCommandLine(const QString &program, const QStringList &args)
{
    QStringList parts;
    parts << QDir::toNativeSeparators(program);
    for (const QString &arg : args)
        parts << (arg.contains(QLatin1Char(' ')) ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
    return parts.join(QLatin1Char(' '));
}

qint64 ProcessRunner::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool ProcessRunner::start(const QString &program, const QStringList &args, const QString &workingDir,
                          int windowStyle)
{
    if (m_process)
        return false;
    setCurDir(workingDir);
    m_result = RunResult();
    m_result.program = program;
    m_result.arguments = args;
    m_stopping = false;

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(args);
    m_process->setWorkingDirectory(workingDir);
    // Standard output is not read: discarded, so a chatty child never blocks on a full pipe.
    // Standard error is drained as it comes and only its tail kept, for the failure's reason.
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    applyWindowStyle(*m_process, windowStyle);
    leadOwnGroup(*m_process);
    m_group = 0;
    connect(m_process, &QProcess::finished, this, &ProcessRunner::onFinished);
    // Queued: a failed start may be signalled inside start(), and is reported after it returned.
    const quint64 run = ++m_runNumber;
    connect(
        m_process, &QProcess::errorOccurred, this,
        [this, run](QProcess::ProcessError error) {
            if (m_process && run == m_runNumber)
                onErrorOccurred(error);
        },
        Qt::QueuedConnection);
    connect(m_process, &QProcess::readyReadStandardError, this, &ProcessRunner::readErrorOutput);
    m_process->start();
    m_group = startedGroup(*m_process);
    return true;
}

void ProcessRunner::readErrorOutput()
{
    m_result.errorTail += m_process->readAllStandardError();
    if (m_result.errorTail.size() > ErrorTailBytes)
        m_result.errorTail = m_result.errorTail.right(ErrorTailBytes);
}

void ProcessRunner::onErrorOccurred(QProcess::ProcessError error)
{
    // Crashes and kills arrive through finished(); only a failed start ends here.
    if (error != QProcess::FailedToStart)
        return;
    m_result.outcome = RunResult::Outcome::FailedToStart;
    m_result.errorString = m_process->errorString();
    report();
}

void ProcessRunner::onFinished(int exitCode, QProcess::ExitStatus status)
{
    readErrorOutput();
    m_result.exitCode = exitCode;
    if (m_stopping)
        m_result.outcome = RunResult::Outcome::Stopped;
    else if (status == QProcess::CrashExit)
        m_result.outcome = RunResult::Outcome::Crashed;
    else
        m_result.outcome = RunResult::Outcome::Finished;
    report();
}

void ProcessRunner::report()
{
    m_grace.stop();
    if (m_stopping)
        signalGroup(true); // the program has ended; what it started and left running ends now
    m_group = 0;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater();
    const RunResult result = m_result;
    emit finished(result); // last: a listener may start the next program from here
}

void ProcessRunner::stop(int graceMs)
{
    if (!m_process || m_stopping)
        return;
    m_stopping = true;
    // Let the program finish the sample it may be writing, then stop it and all it started.
    signalGroup(false);
    m_grace.start(graceMs);
}

} // namespace seatwatch
