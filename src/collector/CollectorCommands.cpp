// The collector's one-off commands beside its sampling run: --import of day files into the
// archive, the daily and monthly reports, and --backfill of invented days for the demo.
#include "collector/Collector.h"

#include "collector/CollectorArchive.h"
#include "collector/ConsoleOutput.h"
#include "collector/DailyReport.h"
#include "collector/Advice.h"
#include "collector/MonthlyReport.h"
#include "collector/ReportEvents.h"
#include "collector/SampleStore.h"
#include "collector/SimulatedServer.h"
#include "collector/UsageSimulator.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"
#include "util/FileSystem.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace seatwatch {

CollectorExit Collector::import(const CollectorSettings &settings, const CollectorOptions &options)
{
    // The data folder's own import takes the earlier years' day files too, moved into data/<yyyy>/
    // when their names came round again (a link there is not followed).
    QStringList folders;
    if (options.importFolder.isEmpty()) {
        const QString data = ProgramFolder(m_programFolder).dataFolder();
        static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
        for (const QString &name : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (year.match(name).hasMatch() && pathKind(joinPath(data, name)) == PathKind::Other)
                folders << joinPath(data, name);
        folders << data;
    } else {
        folders << options.importFolder;
    }
    CollectorArchive archive(m_programFolder, settings.archiveLocation);
    ImportReport report;
    QString error;
    bool ok = true;
    for (const QString &folder : std::as_const(folders))
        ok = ok && archive.importFolder(folder, report, &error);
    std::fprintf(stdout, "%s\n", report.text().toLocal8Bit().constData());
    if (!ok)
        return fail(CollectorExit::ArchiveFailed, QStringLiteral("import stopped: ") + error);
    if (report.skippedFiles > 0)
        return fail(CollectorExit::ArchiveFailed,
                    QStringLiteral("import finished, but %1 day file(s) could not be read and were skipped")
                        .arg(report.skippedFiles));
    return CollectorExit::Ok;
}

CollectorExit Collector::report(const CollectorOptions &options)
{
    ReportEvents events;
    QString unknown;
    const bool archived = events.open(m_programFolder, &unknown);
    const DayReport day = dayReport(m_programFolder, options.reportDate.isValid() ? options.reportDate : m_clock().date(),
                                    options.reportFormat, [&](DaySummary &s) { events.fill(s); });
    if (archived)
        unknown = events.failure();
    if (!unknown.isEmpty() && day.reason.isEmpty())
        print(stderr, QStringLiteral("getLicData: denied and revoked unknown: %1\n").arg(unknown).toLocal8Bit());
    for (const QString &line : {day.notice, day.reason}) {
        if (!line.isEmpty())
            print(stderr, QStringLiteral("getLicData: %1\n").arg(line).toLocal8Bit());
    }
    if (!day.reason.isEmpty())
        return CollectorExit::NoReport;
    print(stdout, day.text);
    return CollectorExit::Ok;
}

namespace {

// The archive readers (--report --month, --advise) say why they stop on standard error only.
CollectorExit refuse(CollectorExit code, const QString &reason)
{
    print(stderr, QStringLiteral("getLicData: %1\n").arg(reason).toLocal8Bit());
    return code;
}

} // namespace

bool Collector::readSettingsToRead(CollectorSettings &settings, QString *error)
{
    if (!readCollectorSettings(m_programFolder, settings, error))
        return false;
    m_secrets = archiveSecrets(settings.archive);
    return true;
}

CollectorExit Collector::monthlyReport(const CollectorOptions &options)
{
    CollectorSettings settings;
    QString error;
    if (!readSettingsToRead(settings, &error))
        return refuse(CollectorExit::BadSettings, error);
    // The answer --advise gives over the month: the same order lead time.
    CapacitySettings answer;
    answer.orderLeadDays = settings.orderLeadDays;
    QString text;
    switch (seatwatch::monthlyReport(settings.archiveLocation, options.reportMonth, options.monthFormat, answer, text,
                                     &error)) {
    case MonthlyReportFailure::None:
        break;
    case MonthlyReportFailure::Archive:
        return refuse(CollectorExit::ArchiveFailed, maskSecrets(error, m_secrets)); // no password on the screen
    case MonthlyReportFailure::NoSamples:
        return refuse(CollectorExit::NoReport, error);
    }
    if (options.reportOutput.isEmpty()) {
        print(stdout, text.toUtf8());
        return CollectorExit::Ok;
    }
    if (!replaceFileDurably(options.reportOutput, text.toUtf8(), &error))
        return refuse(CollectorExit::StoreFailed, error);
    return CollectorExit::Ok;
}

CollectorExit Collector::advise(const CollectorOptions &options)
{
    CollectorSettings settings;
    QString error;
    if (!readSettingsToRead(settings, &error))
        return refuse(CollectorExit::BadSettings, error);
    AdviceRequest request;
    request.host = options.adviseHost;
    request.settingsHost = settings.host;
    request.allHosts = options.allHosts;
    request.to = options.adviseTo.isValid() ? options.adviseTo : m_clock().date();
    request.from = options.adviseFrom.isValid() ? options.adviseFrom : request.to.addDays(-89);
    if (request.from > request.to)
        return refuse(CollectorExit::BadArguments, QStringLiteral("--from must not be after --to"));
    request.settings.orderLeadDays = settings.orderLeadDays;
    request.format = options.monthFormat == CapacityReportFormat::Format::Json ? CapacityAnswerFormat::Format::Json
                                                                              : CapacityAnswerFormat::Format::Text;
    QString text;
    switch (seatwatch::advise(settings.archiveLocation, request, text, &error)) {
    case AdviceFailure::None:
        print(stdout, text.toUtf8());
        return CollectorExit::Ok;
    case AdviceFailure::Archive:
        return refuse(CollectorExit::ArchiveFailed, maskSecrets(error, m_secrets)); // no password on the screen
    case AdviceFailure::Unanswerable:
        break;
    }
    return refuse(CollectorExit::BadArguments, error);
}

CollectorExit Collector::backfill(const CollectorSettings &settings, const CollectorOptions &options)
{
    // Invented history must never mix into a real licence server's records.
    if (!settings.simulate)
        return fail(CollectorExit::BadArguments, QStringLiteral("--backfill needs mode=simulate in getLicData.conf"));
    UsageSimulator simulator(options.seed, settings.simulatedHost());
    SampleStore store(m_programFolder);
    const QDateTime now = m_clock();
    // The simulated server was up before the first day invented (or since an earlier start
    // kept), so the invented totals and later runs' continue one count. Kept once the days
    // are written: a backfill that fails changes nothing.
    const QDateTime firstDay(now.date().addDays(-options.backfillDays), QTime(6, 0));
    QDateTime firstStart;
    QString error;
    if (!simulatedServerStart(m_programFolder, firstDay, &firstStart, &error))
        return fail(CollectorExit::StoreFailed, error);
    simulator.setFirstStart(firstStart);
    // The earlier days go into the archive as the collector would have stored them, with their
    // reports' totals and expiry, which their day files cannot hold. Today's and yesterday's are
    // left to the day files and --import: the demo replaces one of them with a busier day, whose
    // counts must not be archived beside another day's totals.
    QVector<ArchiveSample> history;
    for (int back = options.backfillDays; back >= 0; --back) {
        const QDate day = now.date().addDays(-back);
        LicTable samples;
        QList<LicReport> reports;
        if (!simulator.daySamples(day, back == 0 ? now.time() : QTime(19, 0), samples, &error, &reports))
            return fail(CollectorExit::ReportUnreadable, QStringLiteral("simulated report: ") + error);
        if (samples.isEmpty())
            continue; // today before the working day starts: nothing to invent yet
        if (!store.replaceDay(day, samples, &error))
            return fail(CollectorExit::StoreFailed, error);
        if (back <= 1)
            continue;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            ArchiveSample archived;
            if (!CollectorArchive::sampleOf(samples.at(i), reports.at(i), archived, &error))
                return fail(CollectorExit::ReportUnreadable, QStringLiteral("simulated report: ") + error);
            history.append(archived);
        }
    }
    if (!keepSimulatedServerStart(m_programFolder, firstDay, &firstStart, &error))
        return fail(CollectorExit::StoreFailed, error);
    CollectorArchive archive(m_programFolder, settings.archiveLocation);
    if (!archive.storeSamples(history, &error))
        return fail(CollectorExit::ArchiveFailed, QStringLiteral("day files written; archive not updated: ") + error);
    return CollectorExit::Ok;
}

} // namespace seatwatch
