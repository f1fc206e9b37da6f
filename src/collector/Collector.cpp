#include "collector/Collector.h"

#include "collector/AlertCommand.h"
#include "collector/AlertState.h"
#include "collector/CollectorArchive.h"
#include "collector/LicCommand.h"
#include "collector/Metrics.h"
#include "collector/SampleStore.h"
#include "collector/UsageSimulator.h"
#include "data/CollectorFailure.h"
#include "data/DayFile.h"
#include "util/LogText.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace seatwatch {

namespace {

constexpr qsizetype MaxLogReasonChars = 2000;

// Appends one log line in a single write call to a file opened for appending, so lines of
// collectors running at once never interleave. Nothing is left to report a failure to.
void appendLogLine(const QString &fileName, const QByteArray &line)
{
    QFile file;
    if (openRegularFile(file, fileName, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, nullptr))
        file.write(line);
}

// "error 6": a log line's kind, numbered as the run's exit code.
QString errorKind(CollectorExit code)
{
    return QStringLiteral("error ") + QString::number(static_cast<int>(code));
}

void print(FILE *stream, const QByteArray &text)
{
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
    std::fflush(stream);
}

QString simulatedHost(const CollectorSettings &settings)
{
    return settings.host.isEmpty() ? QStringLiteral("licsim") : settings.host;
}

} // namespace

QStringList boundedUserList(const QStringList &users, qsizetype maxBytes)
{
    QStringList kept;
    qsizetype bytes = 0;
    for (const QString &user : users) {
        const qsizetype add = user.toUtf8().size() + (kept.isEmpty() ? 0 : 1);
        if (bytes + add > maxBytes)
            break;
        bytes += add;
        kept.append(user);
    }
    return kept;
}

LicData licDataFromReport(const LicReport &report, const QDateTime &when)
{
    LicData d;
    d.TDate = when.date().toString(QStringLiteral("MM-dd-yyyy"));
    d.TTime = when.time().toString(QStringLiteral("HH:mm"));
    d.LicHost = report.host;
    d.MaxLicense = report.maxLicenses;
    d.CurrentUsers = report.currentUsers;
    d.AvailableLicense = report.availableLicenses;
    d.ActiveUsers = boundedUserList(report.users, MaxUserListBytes).join(QLatin1Char(' '));
    return d;
}

Collector::Collector(QString programFolder, Clock clock)
    : m_programFolder(std::move(programFolder)), m_clock(std::move(clock))
{
}

QString Collector::logFileName() const
{
    return collectorLogPath(m_programFolder);
}

void Collector::log(const QString &kind, const QString &reason)
{
    const QString stamp = m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString line = stamp + QLatin1Char(' ') + kind + QStringLiteral(": ")
        + boundedLogText(reason, MaxLogReasonChars);
    std::fprintf(stderr, "getLicData: %s\n", line.toLocal8Bit().constData());
    QDir().mkpath(dataFolder(m_programFolder));
    appendLogLine(logFileName(), line.toUtf8() + "\r\n");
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
    CollectorExit code = CollectorExit::Ok;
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
    if (options.report)
        code = report(options); // reads the day file only: no settings, no log
    else if (QString why; !checkRegularOrMissing(logFileName(), &why)) {
        // Nothing may be written through it, so the reason goes to standard error only.
        print(stderr, QStringLiteral("getLicData: %1: cannot write %2: %3\n")
                          .arg(errorKind(CollectorExit::StoreFailed), QDir::toNativeSeparators(logFileName()), why)
                          .toLocal8Bit());
        return static_cast<int>(CollectorExit::StoreFailed);
    } else if (!readCollectorSettings(m_programFolder, settings, &error))
        code = fail(CollectorExit::BadSettings, error);
    else if (ArchiveLocation where; !parseArchiveSetting(settings.archive, m_programFolder, where, &error))
        code = fail(CollectorExit::BadSettings, QStringLiteral("getLicData.conf: ") + error);
    else if (options.import)
        code = import(settings, options);
    else if (options.backfillDays >= 0)
        code = backfill(settings, options);
    else
        code = collect(settings, options);
    return static_cast<int>(code);
}

CollectorExit Collector::collect(const CollectorSettings &settings, const CollectorOptions &options)
{
    const UsageSimulator simulator(options.seed, simulatedHost(settings));
    SampleStore store(m_programFolder);
    CollectorArchive archive(m_programFolder, settings.archive);
    QString archiveError;
    CollectorExit code = CollectorExit::Ok;
    bool alertFailed = false;
    LicData sample;
    for (int n = 0; n < options.repeat && code == CollectorExit::Ok; ++n) {
        bool send = false;
        QString stateError;
        QDate day;
        code = takeSample(settings, simulator, store, sample, day, [&] {
            // Decided under the sample's own lock, so collectors running at once send one
            // alert per crossing.
            if (settings.alertAt.isSet())
                updateAlertState(m_programFolder, sample.LicHost, sample.CurrentUsers, sample.MaxLicense,
                                 settings.alertAt, &send, &stateError);
        });
        if (code != CollectorExit::Ok)
            break;
        // After an archive failure the rest of a --repeat run only writes the day file; the
        // next run catches the archive up from it.
        if (archiveError.isEmpty() && !archive.archive(sample, dayFileName(m_programFolder, day), &archiveError))
            log(errorKind(CollectorExit::ArchiveFailed),
                QStringLiteral("sample stored; archive not updated: ") + archiveError);
        if (settings.alertAt.isSet() && !alert(settings, sample, send, stateError))
            alertFailed = true;
    }
    if (code == CollectorExit::Ok && !archiveError.isEmpty())
        code = CollectorExit::ArchiveFailed;
    else if (code == CollectorExit::Ok && alertFailed)
        code = CollectorExit::AlertFailed;
    if (!settings.metricsFile.isEmpty()) {
        const bool stored = code == CollectorExit::Ok || code == CollectorExit::ArchiveFailed
            || code == CollectorExit::AlertFailed;
        QString error;
        if (!writeMetricsFile(QDir(m_programFolder).absoluteFilePath(settings.metricsFile), stored, sample, m_clock(),
                              &error)) {
            fail(CollectorExit::MetricsFailed, error);
            if (code == CollectorExit::Ok)
                code = CollectorExit::MetricsFailed;
        }
    }
    return code;
}

CollectorExit Collector::takeSample(const CollectorSettings &settings, const UsageSimulator &simulator,
                                    SampleStore &store, LicData &sample, QDate &day,
                                    const std::function<void()> &thenUnderLock)
{
    QString output;
    if (settings.simulate) {
        output = simulator.reportAt(m_clock());
    } else {
        const LicCommandResult result =
            runLicCommand(settings.command, settings.commandArguments(), settings.timeoutSeconds);
        if (!result.ok)
            return fail(result.tooLarge ? CollectorExit::ReportUnreadable : CollectorExit::CommandFailed,
                        result.error);
        output = result.output;
    }
    const QDateTime now = m_clock(); // the moment the report came in
    LicReport report;
    QString error;
    if (!parseLicReport(output, report, &error))
        return fail(CollectorExit::ReportUnreadable, QStringLiteral("unreadable licence report: ") + error);
    sample = licDataFromReport(report, now);
    day = now.date();
    if (!store.appendSample(now.date(), sample, &error, thenUnderLock))
        return fail(CollectorExit::StoreFailed, error);
    const qsizetype kept = sample.ActiveUsers.isEmpty() ? 0 : sample.ActiveUsers.count(QLatin1Char(' ')) + 1;
    if (report.skippedUsers > 0 || kept < report.users.size())
        log(QStringLiteral("warning"),
            QStringLiteral("user list cut: %1 of %2 names stored (%3 names longer than %4 bytes, %5 past the "
                           "%6-byte list limit)")
                .arg(kept)
                .arg(report.users.size() + report.skippedUsers)
                .arg(report.skippedUsers)
                .arg(MaxUserNameBytes)
                .arg(report.users.size() - kept)
                .arg(MaxUserListBytes));
    return CollectorExit::Ok;
}

CollectorExit Collector::import(const CollectorSettings &settings, const CollectorOptions &options)
{
    const QString folder = options.importFolder.isEmpty() ? dataFolder(m_programFolder) : options.importFolder;
    CollectorArchive archive(m_programFolder, settings.archive);
    ImportReport report;
    QString error;
    const bool ok = archive.importFolder(folder, report, &error);
    std::fprintf(stdout, "%s\n", report.text().toLocal8Bit().constData());
    if (!ok)
        return fail(CollectorExit::ArchiveFailed, QStringLiteral("import stopped: ") + error);
    if (report.skippedFiles > 0)
        return fail(CollectorExit::ArchiveFailed,
                    QStringLiteral("import finished, but %1 day file(s) could not be read and were skipped")
                        .arg(report.skippedFiles));
    return CollectorExit::Ok;
}

bool Collector::alert(const CollectorSettings &settings, const LicData &sample, bool send, const QString &stateError)
{
    if (!stateError.isEmpty()) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert state not updated: ") + stateError);
        return false;
    }
    if (!send)
        return true;
    const QString what = QStringLiteral("%1: %2 of %3 licences in use at %4 %5 (alert_at=%6)")
                             .arg(sample.LicHost, QString::number(sample.CurrentUsers),
                                  QString::number(sample.MaxLicense), sample.TDate, sample.TTime,
                                  settings.alertAt.text()); // one pass: a "%2" in a host stays as it is
    if (settings.alertCommand.isEmpty()) {
        log(QStringLiteral("alert"), QStringLiteral("reached for %1; no alert_command, shown in the window only").arg(what));
        return true;
    }
    const LicCommandResult result = sendAlert(settings.alertCommand, sample, settings.timeoutSeconds);
    if (!result.ok) {
        fail(CollectorExit::AlertFailed, QStringLiteral("alert for %1 not sent: %2").arg(what, result.error));
        return false;
    }
    log(QStringLiteral("alert"), QStringLiteral("sent for %1").arg(what));
    return true;
}

CollectorExit Collector::report(const CollectorOptions &options)
{
    const DayReport day = dayReport(m_programFolder, options.reportDate.isValid() ? options.reportDate : m_clock().date(),
                                    options.reportFormat);
    for (const QString &line : {day.notice, day.reason}) {
        if (!line.isEmpty())
            print(stderr, QStringLiteral("getLicData: %1\n").arg(line).toLocal8Bit());
    }
    if (!day.reason.isEmpty())
        return CollectorExit::NoReport;
    print(stdout, day.text);
    return CollectorExit::Ok;
}

CollectorExit Collector::backfill(const CollectorSettings &settings, const CollectorOptions &options)
{
    // Invented history must never mix into a real licence server's records.
    if (!settings.simulate)
        return fail(CollectorExit::BadArguments, QStringLiteral("--backfill needs mode=simulate in getLicData.conf"));
    const UsageSimulator simulator(options.seed, simulatedHost(settings));
    SampleStore store(m_programFolder);
    const QDateTime now = m_clock();
    for (int back = options.backfillDays; back >= 0; --back) {
        const QDate day = now.date().addDays(-back);
        const QList<QTime> times = UsageSimulator::workingDayTimes(back == 0 ? now.time() : QTime(19, 0));
        if (times.isEmpty())
            continue; // today before the working day starts: nothing to invent yet
        LicTable samples;
        for (const QTime &t : times) {
            const QDateTime when(day, t);
            LicReport report;
            QString error;
            if (!parseLicReport(simulator.reportAt(when), report, &error))
                return fail(CollectorExit::ReportUnreadable, QStringLiteral("simulated report: ") + error);
            samples.append(licDataFromReport(report, when));
        }
        QString error;
        if (!store.replaceDay(day, samples, &error))
            return fail(CollectorExit::StoreFailed, error);
    }
    return CollectorExit::Ok;
}

} // namespace seatwatch
