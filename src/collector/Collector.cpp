#include "collector/Collector.h"

#include "collector/CollectorArchive.h"
#include "collector/CollectorLog.h"
#include "collector/ConsoleOutput.h"
#include "collector/DeadlineWatchdog.h"
#include "collector/LicCommand.h"
#include "collector/Metrics.h"
#include "collector/MonthlyReport.h"
#include "collector/ReportEvents.h"
#include "collector/SampleStore.h"
#include "collector/SimulatedServer.h"
#include "collector/SkippedLog.h"
#include "collector/UsageSimulator.h"
#include "data/CollectorFailure.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/LogText.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace seatwatch {

namespace {

constexpr qsizetype MaxLogReasonChars = 2000;
// The clamped waits end by themselves at the deadline; the watchdog only acts when one could not.
constexpr qint64 WatchdogGraceMs = 3000;

// Said after a failure that the run's deadline may have caused.
QString deadlineNote(const RunDeadline &deadline)
{
    return deadline.isSpent()
        ? QStringLiteral(" (run_deadline=%1 s reached)").arg(deadline.budgetMs() / 1000)
        : QString();
}

// "error 6": a log line's kind, numbered as the run's exit code.
QString errorKind(CollectorExit code)
{
    return QStringLiteral("error ") + QString::number(static_cast<int>(code));
}

} // namespace

Collector::Collector(QString programFolder, Clock clock)
    : m_programFolder(std::move(programFolder)), m_clock(std::move(clock))
{
}

// A password in archive= of a settings file that every user may read.
bool Collector::passwordExposed(const CollectorSettings &settings) const
{
    if (archiveSecrets(settings.archive).isEmpty())
        return false;
    const QFileInfo file(ProgramFolder(m_programFolder).settingsFile());
    return file.exists() && file.permission(QFileDevice::ReadOther);
}

QString Collector::logFileName() const
{
    return ProgramFolder(m_programFolder).logFile();
}

void Collector::log(const QString &kind, const QString &reason)
{
    const QString stamp = m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString line = stamp + QLatin1Char(' ') + kind + QStringLiteral(": ")
        + boundedLogText(maskSecrets(reason, m_secrets), MaxLogReasonChars);
    std::fprintf(stderr, "getLicData: %s\n", line.toLocal8Bit().constData());
    QDir().mkpath(ProgramFolder(m_programFolder).dataFolder());
    appendCollectorLogLine(m_programFolder, line.toUtf8() + "\r\n");
}

CollectorExit Collector::fail(CollectorExit code, const QString &reason)
{
    log(errorKind(code), reason);
    return code;
}

int Collector::run(const QStringList &arguments)
{
    CollectorOptions options;
    CollectorSettings settings;
    QString error;
    // A command line is the caller's mistake, not the collector's failure: it stays out of the
    // log the window reads.
    if (!parseCollectorArguments(arguments, options, &error)) {
        print(stderr, QStringLiteral("getLicData: %1\n\n%2").arg(error, collectorUsage()).toLocal8Bit());
        return static_cast<int>(CollectorExit::BadArguments);
    }
    if (options.help || options.version) {
        print(stdout, (options.help ? collectorUsage() : collectorVersionLine() + QLatin1Char('\n')).toLocal8Bit());
        return static_cast<int>(CollectorExit::Ok);
    }
    if (options.advise)
        return static_cast<int>(advise(options)); // reads the archive only: no log
    if (options.report && options.reportMonth.isValid())
        return static_cast<int>(monthlyReport(options)); // reads the archive only: no log
    if (options.report)
        return static_cast<int>(report(options)); // reads the day file and the archive: no log
    if (QString why; !checkRegularOrMissing(logFileName(), &why)) {
        // Nothing may be written through it, so the reason goes to standard error only.
        print(stderr, QStringLiteral("getLicData: %1: cannot write %2: %3\n")
                          .arg(errorKind(CollectorExit::StoreFailed), QDir::toNativeSeparators(logFileName()), why)
                          .toLocal8Bit());
        return static_cast<int>(CollectorExit::StoreFailed);
    }
    if (!readCollectorSettings(m_programFolder, settings, &error))
        return static_cast<int>(fail(CollectorExit::BadSettings, error));
    m_secrets = archiveSecrets(settings.archive);
    CollectorExit code = CollectorExit::Ok;
    if (options.import)
        code = import(settings, options);
    else if (options.migrate)
        code = migrateOnly(settings);
    else if (options.backfillDays >= 0)
        code = backfill(settings, options);
    else
        code = collect(settings, options);
    return static_cast<int>(code);
}

void Collector::endAtDeadline(int deadlineSeconds)
{
    const auto code = static_cast<CollectorExit>(m_stepCode.load());
    fail(code, QStringLiteral("run_deadline=%1 s reached while %2; run ended")
                   .arg(deadlineSeconds)
                   .arg(QLatin1String(m_stepName.load())));
    std::fflush(stderr);
    std::_Exit(static_cast<int>(code)); // the main thread is stuck in a wait: nothing else can end it
}

CollectorExit Collector::collect(const CollectorSettings &settings, const CollectorOptions &options)
{
    UsageSimulator simulator(options.seed, settings.simulatedHost());
    if (settings.simulate) {
        const QDateTime now = m_clock();
        const QDateTime morning(now.date(), QTime(6, 0));
        QDateTime start;
        QString error;
        if (!keepSimulatedServerStart(m_programFolder, std::min(now, morning), &start, &error))
            return fail(CollectorExit::StoreFailed, error);
        simulator.setFirstStart(start);
    }
    SampleStore store(m_programFolder);
    CollectorArchive archive(m_programFolder, settings.archiveLocation, settings.catchupDays);
    DeadlineWatchdog watchdog([this, &settings] { endAtDeadline(settings.runDeadlineSeconds); });
    QString archiveError;
    CollectorExit code = CollectorExit::Ok;
    bool alertFailed = false;
    LicData sample;
    LicReport report;
    for (int n = 0; n < options.repeat && code == CollectorExit::Ok; ++n) {
        const RunDeadline deadline(qint64(settings.runDeadlineSeconds) * 1000);
        enterStep(CollectorExit::CommandFailed, "taking the sample");
        watchdog.arm(deadline.remainingMs() + WatchdogGraceMs);
        store.setDeadline(deadline);
        archive.setDeadline(deadline);
        if (archiveError.isEmpty())
            archive.openAhead(); // connects while the licence server answers
        AlertDecision decision;
        QString stateError;
        code = takeSample(settings, simulator, store, deadline, sample, report, [&] {
            // Decided under the sample's own lock, so collectors running at once send one
            // alert per crossing and per expiry episode.
            updateAlertState(m_programFolder, sample, report, m_clock().date(), settings.alertAt,
                             settings.expiryWarnDays, &decision, &stateError);
        });
        if (code != CollectorExit::Ok)
            break;
        // The alert goes first: a slow or locked archive must not keep it back, since the
        // state already says it went.
        enterStep(CollectorExit::AlertFailed, "sending the alert");
        if (!alert(settings, sample, decision, stateError, deadline))
            alertFailed = true;
        // After an archive failure the rest of a --repeat run only writes the day file; the
        // next run catches the archive up from it.
        if (archiveError.isEmpty() && !archiveSample(archive, sample, report, deadline, &archiveError))
            log(errorKind(CollectorExit::ArchiveFailed),
                QStringLiteral("sample stored; archive not updated: ") + archiveError);
        watchdog.disarm();
        if (archiveError.isEmpty() && archive.needsMigration()
            && !migrateArchive(archive, sample, report, settings.runDeadlineSeconds, &archiveError))
            log(errorKind(CollectorExit::ArchiveFailed),
                QStringLiteral("sample stored; archive not updated: ") + archiveError);
    }
    if (code == CollectorExit::Ok && !archiveError.isEmpty())
        code = CollectorExit::ArchiveFailed;
    else if (code == CollectorExit::Ok && alertFailed)
        code = CollectorExit::AlertFailed;
    if (!settings.metricsFile.isEmpty()) {
        const bool stored = code == CollectorExit::Ok || code == CollectorExit::ArchiveFailed
            || code == CollectorExit::AlertFailed;
        QString error;
        if (!writeMetricsFile(ProgramFolder(m_programFolder).resolve(settings.metricsFile),
                              metricsSnapshot(stored, sample, report), m_clock(), &error)) {
            fail(CollectorExit::MetricsFailed, error);
            if (code == CollectorExit::Ok)
                code = CollectorExit::MetricsFailed;
        }
    }
    return code;
}

bool Collector::archiveSample(CollectorArchive &archive, const LicData &sample, const LicReport &report,
                              const RunDeadline &deadline, QString *error)
{
    enterStep(CollectorExit::ArchiveFailed, "updating the archive");
    ArchiveSample archived;
    if (!CollectorArchive::sampleOf(sample, report, archived, error) || !archive.archive(archived, error)) {
        *error += deadlineNote(deadline);
        return false;
    }
    for (const auto &[kind, text] : archive.lastCatchUp().logLines())
        log(kind, text);
    return true;
}

CollectorExit Collector::takeSample(const CollectorSettings &settings, const UsageSimulator &simulator,
                                    SampleStore &store, const RunDeadline &deadline, LicData &sample,
                                    LicReport &report, const std::function<void()> &thenUnderLock)
{
    QString output;
    if (settings.simulate) {
        output = simulator.reportAt(m_clock());
    } else {
        enterStep(CollectorExit::CommandFailed, "running the licence command");
        const LicCommandResult result = runLicCommand(settings.command, settings.commandArguments(),
                                                      settings.timeoutSeconds, MaxReportBytes,
                                                      QStringLiteral("licence command"), deadline);
        if (!result.ok)
            return fail(result.tooLarge ? CollectorExit::ReportUnreadable : CollectorExit::CommandFailed,
                        result.error);
        output = result.output;
    }
    const QDateTime now = m_clock(); // the moment the report came in
    report = LicReport();
    QString error;
    if (!parseLicReport(output, report, &error))
        return fail(CollectorExit::ReportUnreadable, QStringLiteral("unreadable licence report: ") + error);
    sample = licDataFromReport(report, now);
    enterStep(CollectorExit::StoreFailed, "storing the sample");
    bool logSkipped = false;
    bool logExposed = false;
    QString skippedError;
    const bool exposed = passwordExposed(settings);
    const auto underLock = [&] {
        if (thenUnderLock)
            thenUnderLock();
        // Under the lock, so collectors running at once log a host's skipped parts once a day.
        if (!report.skipped.isEmpty())
            claimSkippedLog(m_programFolder, report.host, now.date(), &logSkipped, &skippedError);
        // The settings' own line in the same file: no host name is written in brackets.
        QString ignored;
        if (exposed)
            claimSkippedLog(m_programFolder, QStringLiteral("(getLicData.conf)"), now.date(), &logExposed, &ignored);
    };
    if (!store.appendSample(now.date(), sample, &error, underLock))
        return fail(CollectorExit::StoreFailed, error + deadlineNote(deadline));
    if (!store.movedEarlierYear().isEmpty())
        log(QStringLiteral("notice"), store.movedEarlierYear());
    if (const QString cut = userListCut(report, sample); !cut.isEmpty())
        log(QStringLiteral("warning"), cut);
    if (logExposed)
        log(QStringLiteral("warning"),
            QStringLiteral("%1 holds the archive's password and every user may read it (said once a day): "
                           "chown root:seatwatch and chmod 0640 it, or keep the password in a pgpass file")
                .arg(QDir::toNativeSeparators(ProgramFolder(m_programFolder).settingsFile())));
    if (logSkipped)
        log(QStringLiteral("warning"),
            QStringLiteral("licence report of %1 read in part (said once a day): %2%3")
                .arg(report.host, report.skipped.join(QStringLiteral("; ")),
                     skippedError.isEmpty() ? QString() : QStringLiteral(" (not kept for the day: %1)").arg(skippedError)));
    return CollectorExit::Ok;
}

} // namespace seatwatch
