#pragma once
// Runs one external program at a time without blocking: start() returns at once and
// finished() reports how the program ended (exit code, crash, failure to start with Qt's
// reason, or stopped by us) with the tail of its standard error. Nothing is shown here; a
// stop ends the program with SIGTERM first and kills it only after the grace period. On POSIX
// the program leads a process group of its own, and a stop ends the whole group: children a
// script started end with it (Windows: only the program itself).
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace seatwatch {

struct RunResult {
    enum class Outcome { Finished, FailedToStart, Crashed, Stopped };
    Outcome outcome = Outcome::Finished;
    int exitCode = 0;
    QString program;
    QStringList arguments;
    QString errorString;  // Qt's reason when the program could not be started
    QByteArray errorTail; // the last bytes the program wrote to its standard error

    bool succeeded() const { return outcome == Outcome::Finished && exitCode == 0; }
};

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int ErrorTailBytes = 16 * 1024;

    explicit ProcessRunner(QObject *parent = nullptr);
    // A program still running is stopped: SIGTERM, then killed once the grace period ends.
    ~ProcessRunner() override;

    // Makes workingDir the current directory and starts program with args there (windowStyle 0:
    // no window, no focus). No shell is involved, so blanks in paths need no quoting. False when
    // a program is already running: only one at a time. A program that cannot be started is
    // reported through finished(), after start() has returned.
    bool start(const QString &program, const QStringList &args, const QString &workingDir, int windowStyle = 0);

    bool isRunning() const { return m_process != nullptr; }
    qint64 processId() const;

    // Asks a running program to end (SIGTERM, or the polite close on Windows) and kills it if
    // it has not ended within graceMs; finished() then reports Stopped.
    void stop(int graceMs = 3000);

    // Command line as shown in messages: arguments with blanks are quoted for readability.
    static QString displayCommandLine(const QString &program, const QStringList &args);

signals:
    void finished(const seatwatch::RunResult &result);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onErrorOccurred(QProcess::ProcessError error);
    void readErrorOutput();
    void report();
    // SIGTERM (or SIGKILL) to the program's process group; the program alone before it started.
    void signalGroup(bool kill);

    QProcess *m_process = nullptr;
    qint64 m_group = 0; // the group's id (its leader's pid) from the start until the end is reported
    QTimer m_grace;
    RunResult m_result;
    bool m_stopping = false;
    quint64 m_runNumber = 0;
};

} // namespace seatwatch

Q_DECLARE_METATYPE(seatwatch::RunResult)
