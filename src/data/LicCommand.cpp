/*
 * Runs the licence command as a child process and turns each way it can fail into a one-line
 * reason. runLicCommand resolves the program, starts it with standard input from the null device,
 * waits up to the given time, then checks the exit status and the exit code in turn. Only a normal
 * exit with code zero returns the decoded standard output.
 */
#include "data/LicCommand.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace seatwatch {

namespace {

LicCommandResult failed(const QString &reason)
{
    LicCommandResult r;
    r.error = reason;
    return r;
}

// The first line of what the command said on its error channel, for the log.
QString firstLine(const QByteArray &bytes)
{
    const QString text = QString::fromLocal8Bit(bytes).trimmed();
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QString() : QStringLiteral(": ") + line.left(200);
}

} // namespace

LicCommandResult runLicCommand(const QString &command, const QStringList &arguments, int timeoutSeconds)
{
    // A name with a slash or backslash is taken as a path as written; a bare name is searched on
    // PATH, and findExecutable gives empty text when it is not there.
    const bool hasPath = command.contains(QLatin1Char('/')) || command.contains(QLatin1Char('\\'));
    const QString program = hasPath ? command : QStandardPaths::findExecutable(command);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return failed(QStringLiteral("licence command \"%1\" not found%2")
                          .arg(command, hasPath ? QString() : QStringLiteral(" on PATH")));

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With no input, a command that would prompt reads end of file instead of waiting until the
    // time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return failed(QStringLiteral("licence command \"%1\" could not be started: %2")
                          .arg(program, process.errorString()));
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        // After the kill, a short wait lets the child end before the QProcess is destroyed.
        process.waitForFinished(3000);
        return failed(QStringLiteral("licence command \"%1\" timed out after %2 s").arg(program).arg(timeoutSeconds));
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(QStringLiteral("licence command \"%1\" crashed").arg(program));
    if (process.exitCode() != 0)
        return failed(QStringLiteral("licence command \"%1\" ended with exit code %2%3")
                          .arg(program)
                          .arg(process.exitCode())
                          .arg(firstLine(process.readAllStandardError())));
    LicCommandResult r;
    r.ok = true;
    r.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return r;
}

} // namespace seatwatch
