#include "util/ProcessRunner.h"

#include "util/FileSystem.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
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

} // namespace

ProcessRunner::ProcessRunner(MessageSink &sink, QObject *parent) : QObject(parent), m_sink(sink) {}

ProcessRunner::~ProcessRunner() = default;

QString ProcessRunner::displayCommandLine(const QString &program, const QStringList &args)
{
    QStringList parts;
    parts << QDir::toNativeSeparators(program);
    for (const QString &arg : args)
        parts << (arg.contains(QLatin1Char(' ')) ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
    return parts.join(QLatin1Char(' '));
}

ProcessRunner::Outcome ProcessRunner::runAndWait(const QString &program, const QStringList &args,
                                                 const QString &workingDir, int windowStyle)
{
    setCurDir(workingDir);

    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workingDir);
    // Nobody reads the collector's output: discard it, so a chatty child never blocks on a full pipe.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    applyWindowStyle(process, windowStyle);

    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });

    process.start();
    m_process = &process;
    m_loop = &loop;
    m_aborted = false;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    m_process = nullptr;
    m_loop = nullptr;

    if (m_aborted) {
        // Let the program finish the sample it may be writing, then stop it.
        // Asked first, so the collector can end the licence command it started before it goes.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(m_graceMs)) {
            process.terminate();
            if (!process.waitForFinished(1000))
                process.kill();
            process.waitForFinished(1000);
        }
        return Outcome::Aborted;
    }
    if (process.error() == QProcess::FailedToStart) {
        m_sink.show(QStringLiteral("ERROR: ") + process.errorString() + QStringLiteral("\r\n")
                        + QStringLiteral("Could not execute --> ") + displayCommandLine(program, args),
                    QStringLiteral("Seatwatch"), BoxIcon::Critical);
        return Outcome::FailedToStart;
    }
    return Outcome::Finished;
}

void ProcessRunner::abort(int graceMs)
{
    if (!m_process)
        return;
    // Only end the wait here: the grace period runs once control is back in runAndWait, after
    // the caller (a window being closed, say) has finished, so nothing on screen stalls.
    m_aborted = true;
    m_graceMs = graceMs;
    if (m_loop)
        m_loop->quit();
}

} // namespace seatwatch
