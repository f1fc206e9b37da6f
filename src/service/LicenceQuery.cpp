/*
 * Runs one command through QProcess inside a ProcessGroup and turns every way it can end into a
 * single finished() signal. The constructor wires four handlers (standard output, standard error,
 * process exit and the timer), and every path that ends a run goes through end(), which the m_done
 * flag lets act only once. start() resolves the program, then starts the group and the timer. A
 * program that is not found or cannot be started is reported through a queued call, so finished()
 * still comes from the event loop after start() returns. Standard output is kept whole up to
 * MaxReportBytes; standard error is kept only to quote its first line.
 */
#include "service/LicenceQuery.h"

#include "util/LogText.h"
#include "util/ProcessGroup.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace seatwatch {

namespace {

// Standard error is kept up to this many bytes; only its first line reaches a reason, so more
// would go unused.
constexpr qsizetype MaxErrorBytes = 4096;

} // namespace

LicenceQuery::LicenceQuery(QObject *parent) : QObject(parent)
{
    // One timeout per run: the timer fires once, and end() stops it on any earlier ending.
    m_timer.setSingleShot(true);
    // The command gets an empty standard input, so one that waits for input reads end of file
    // instead of sitting until the timeout.
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_out += m_process.readAllStandardOutput();
        // The check runs after appending, so the buffer can exceed MaxReportBytes by one chunk
        // before end() kills the group. The reason starts with "report too large", which end()
        // tests to set tooLarge.
        if (m_out.size() > MaxReportBytes)
            end(QStringLiteral("report too large: %3 \"%1\" printed more than %2 bytes; stopped")
                    .arg(m_program).arg(MaxReportBytes).arg(m_label));
    });
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray chunk = m_process.readAllStandardError();
        // Chunks past the cap are still read and then dropped, so the pipe keeps draining. For
        // example, with 4000 bytes held, only the next 96 bytes of a chunk are kept.
        if (m_err.size() < MaxErrorBytes)
            m_err += chunk.left(MaxErrorBytes - m_err.size());
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Output still buffered when the process ends is read here, so a report written just
        // before exit is not lost.
        m_out += m_process.readAllStandardOutput();
        if (status != QProcess::NormalExit)
            return end(QStringLiteral("%1 \"%2\" crashed").arg(m_label, m_program));
        if (code != 0) {
            // Quotes the first line of standard error after leading blank space, cut to 200
            // characters. For example, "\n  server down\nretry" gives "server down".
            const QString said = decodeReportText(m_err).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
            return end(QStringLiteral("%1 \"%2\" ended with exit code %3%4")
                           .arg(m_label, m_program).arg(code)
                           .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + boundedLogText(said, 200)));
        }
        // An empty failure means success; end() then decodes the collected output.
        end(QString());
    });
    connect(&m_timer, &QTimer::timeout, this, [this] {
        end(QStringLiteral("%1 \"%2\" timed out after %3 s").arg(m_label, m_program).arg(m_timeoutSeconds));
    });
}

LicenceQuery::~LicenceQuery()
{
    // With m_done set, any handler that still runs during destruction returns from end() at once,
    // so finished() is not emitted from the destructor.
    m_done = true;
    if (m_group)
        m_group->end();
}

void LicenceQuery::start(const QString &command, const QStringList &arguments, int timeoutSeconds,
                         const QString &label)
{
    m_label = label;
    m_timeoutSeconds = timeoutSeconds;
    // A command holding a slash or backslash is used as the path given; a bare name is looked up
    // on PATH. For example, "lmutil" is searched for and "./lmutil" is not.
    const bool hasPath = command.contains(QLatin1Char('/')) || command.contains(QLatin1Char('\\'));
    m_program = hasPath ? command : QStandardPaths::findExecutable(command);
    // findExecutable gives an empty string when nothing is found; isFile also refuses a folder or
    // a missing path.
    if (m_program.isEmpty() || !QFileInfo(m_program).isFile()) {
        // m_program keeps the command as written, so later reasons such as abort()'s name it.
        m_program = command;
        const QString reason = QStringLiteral("%1 \"%2\" not found%3")
                                   .arg(m_label, boundedLogText(command), hasPath ? QString() : QStringLiteral(" on PATH"));
        // Queued so that finished() never comes from inside start(); a caller that connects or
        // acts after start() returns still gets it.
        QMetaObject::invokeMethod(this, [this, reason] { end(reason); }, Qt::QueuedConnection);
        return;
    }
    m_process.setProgram(m_program);
    m_process.setArguments(arguments);
    // The group is made only once a program is found; until then, end() and the destructor have no
    // group to end.
    m_group = std::make_unique<ProcessGroup>(m_process);
    QString whyNot;
    if (!m_group->start(&whyNot)) {
        const QString reason = QStringLiteral("%1 \"%2\" could not be started: %3").arg(m_label, m_program, whyNot);
        QMetaObject::invokeMethod(this, [this, reason] { end(reason); }, Qt::QueuedConnection);
        return;
    }
    // Seconds become milliseconds, so 30 gives 30000. The timer starts only after the process has
    // started.
    m_timer.start(timeoutSeconds * 1000);
}

void LicenceQuery::abort()
{
    // Goes through end() like every other ending, so a query that has already finished emits
    // nothing more.
    end(QStringLiteral("%1 \"%2\" stopped: the service is ending").arg(m_label, m_program));
}

void LicenceQuery::end(const QString &failure)
{
    // Timeout, flood, exit, abort and a failed start can all race one another; only the first one
    // counts.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    // Whatever the command left running (a hung child, a background job) goes with it.
    if (m_group)
        m_group->end();
    LicCommandResult result;
    result.ok = failure.isEmpty();
    // tooLarge is derived from the reason's prefix, so this text and the reason in the output
    // handler must stay alike.
    result.tooLarge = failure.startsWith(QLatin1String("report too large"));
    result.error = failure;
    // Output is decoded only on success; on failure the result carries just the reason.
    if (result.ok)
        result.output = decodeReportText(m_out);
    emit finished(result);
}

} // namespace seatwatch
