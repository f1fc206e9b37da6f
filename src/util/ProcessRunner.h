#pragma once
// Runs an external program and waits for its end while the caller's event loop keeps
// running (timers tick, the window repaints and takes clicks). The wait sleeps on the
// process's signals, never polls. A program that cannot be started is reported in a
// box "ERROR: ... Could not execute --> <command line>" and the call returns normally.
#include "util/MessageSink.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QEventLoop;
class QProcess;

namespace seatwatch {

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Finished, FailedToStart, Aborted };

    // One wait at a time; the runner must outlive a wait in progress.
    explicit ProcessRunner(MessageSink &sink, QObject *parent = nullptr);
    ~ProcessRunner() override;

    // Makes workingDir the current directory, starts program with args there (windowStyle 0:
    // no window, no focus) and returns when it has ended. No shell is involved, so blanks in
    // paths need no quoting.
    Outcome runAndWait(const QString &program, const QStringList &args, const QString &workingDir,
                       int windowStyle = 0);

    bool isRunning() const { return m_process != nullptr; }

    // Ends a wait in progress: the waiting runAndWait gives the program graceMs to finish the
    // sample it is writing, then asks it to end (SIGTERM; the collector ends its licence
    // command's process group on it), kills it a second later if it is still there, and
    // returns Aborted.
    void abort(int graceMs = 3000);

    // Command line as shown in messages: arguments with blanks are quoted for readability.
    static QString displayCommandLine(const QString &program, const QStringList &args);

private:
    MessageSink &m_sink;
    QProcess *m_process = nullptr;
    QPointer<QEventLoop> m_loop;
    bool m_aborted = false;
    int m_graceMs = 0;
};

} // namespace seatwatch
