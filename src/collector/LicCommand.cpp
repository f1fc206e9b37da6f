/*
 * Runs one command through QProcess in its own process group and waits in a local event loop. The
 * loop gathers both output channels as they arrive and quits when the process finishes, when the
 * output floods or when a single-shot timer fires. The wait is the command's own timeout cut by
 * the run deadline. Afterwards the group is ended, and the outcome becomes a LicCommandResult
 * whose reason tells apart a flood, the deadline, a timeout, a crash and a nonzero exit, checked
 * in that order.
 */
#include "collector/LicCommand.h"

#include "data/LicFileReader.h"
#include "util/LogText.h"
#include "util/ProcessGroup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace seatwatch {

namespace {

constexpr qsizetype MaxErrorBytes = 4096; // of the command's error output, for the log

LicCommandResult failed(const QString &reason)
{
    LicCommandResult r;
    r.error = reason;
    return r;
}

// The first line of what the command said on its error channel, for the log.
QString firstLine(const QByteArray &bytes)
{
    const QString text = decodeReportText(bytes).trimmed();
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QString() : QStringLiteral(": ") + boundedLogText(line, 200);
}

} // namespace

QString decodeReportText(const QByteArray &bytes)
{
    return decodeLine(bytes); // the same rule as for the sample files
}

LicCommandResult runLicCommand(const QString &command, const QStringList &arguments, int timeoutSeconds,
                               qint64 maxOutputBytes, const QString &label, const RunDeadline &deadline)
{
    // A name with a slash or backslash is used as the path it is. A bare name is searched on PATH,
    // and a failed search ends the same way as a missing file.
    const bool hasPath = command.contains(QLatin1Char('/')) || command.contains(QLatin1Char('\\'));
    const QString program = hasPath ? command : QStandardPaths::findExecutable(command);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return failed(QStringLiteral("%1 \"%2\" not found%3")
                          .arg(label, boundedLogText(command), hasPath ? QString() : QStringLiteral(" on PATH")));

    if (!QCoreApplication::instance()) // the wait below needs an event loop
        return failed(QStringLiteral("%1 \"%2\" not run: no QCoreApplication").arg(label, program));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    ProcessGroup group(process);

    // Read as it comes, so neither channel can grow without bound.
    QByteArray out, err;
    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // After a flood, later chunks are still read, which drains the pipe, but they are dropped.
    // Example: with maxOutputBytes 100 and 90 bytes kept, a 20-byte chunk sets tooLarge and quits
    // without keeping any of it.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        if (tooLarge)
            return;
        if (out.size() + chunk.size() > maxOutputBytes) {
            tooLarge = true;
            loop.quit();
            return;
        }
        out += chunk;
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        const QByteArray chunk = process.readAllStandardError();
        // Only the first MaxErrorBytes are kept; the rest is read and discarded.
        if (err.size() < MaxErrorBytes)
            err += chunk.left(MaxErrorBytes - err.size());
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    const qint64 ownMs = qint64(timeoutSeconds) * 1000;
    // timeoutSeconds 30 gives ownMs 30000; with 12 s left in the run, waitMs is 12000. The test
    // waitMs < ownMs later marks such a timeout as the deadline's rather than the command's.
    const qint64 waitMs = deadline.clampMs(ownMs);
    QString whyNot;
    if (!group.start(&whyNot))
        return failed(QStringLiteral("%1 \"%2\" could not be started: %3").arg(label, program, whyNot));
    {
        const GroupTerminationGuard guard(group.leader());
        timer.start(static_cast<int>(waitMs));
        // A process that has already ended would never emit finished into the loop, leaving only
        // the timer to quit it, so exec is skipped.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        // Whatever the command left running (a hung child, a background job) goes with it.
        group.end();
        // A process still running after the group ends gets up to 5 s to be reaped, so the exit
        // status read below is settled.
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(5000);
    }

    if (tooLarge) {
        LicCommandResult r = failed(QStringLiteral("report too large: %1 \"%2\" printed more than %3 bytes; stopped")
                                        .arg(label, program)
                                        .arg(maxOutputBytes));
        r.tooLarge = true;
        return r;
    }
    if (timedOut && waitMs < ownMs)
        return failed(QStringLiteral("%1 \"%2\" stopped after %3 ms: the run's deadline (run_deadline=%4 s) was reached")
                          .arg(label, program).arg(waitMs).arg(deadline.budgetMs() / 1000));
    if (timedOut)
        return failed(QStringLiteral("%1 \"%2\" timed out after %3 s").arg(label, program).arg(timeoutSeconds));
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(QStringLiteral("%1 \"%2\" crashed").arg(label, program));
    if (process.exitCode() != 0)
        return failed(QStringLiteral("%1 \"%2\" ended with exit code %3%4")
                          .arg(label, program)
                          .arg(process.exitCode())
                          .arg(firstLine(err)));
    LicCommandResult r;
    r.ok = true;
    r.output = decodeReportText(out);
    return r;
}

} // namespace seatwatch
