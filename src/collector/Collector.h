#pragma once
// The collector program's work, apart from its main(): reads getLicData.conf, takes one
// sample (or several with --repeat) from the licence command or the simulator and stores it,
// then sends a threshold or licence expiry alert and writes the metrics file when configured; --backfill
// invents earlier days for the demo, --report prints a day's summary. Every failure of a run
// is written with a timestamp to data/getLicData.log and ends it with a non-zero exit code
// (CollectorExit); a bad command line (with the usage) and a day without a report go to
// standard error only. A sample that fails writes no line at all, while a failed alert or
// metrics write keeps the stored sample. A stored sample whose user list had to be cut is
// logged as a warning and still exits 0. A sampling run (each sample of --repeat) is bounded
// by run_deadline: every wait gets at most the time left, the alert goes out before the archive
// can block, and a run still going at the deadline logs it and ends with the exit code of the
// step it was in. The program's folder and the clock are injected.
#include "collector/AlertCommand.h"
#include "collector/AlertState.h"
#include "collector/CollectorOptions.h"
#include "data/CollectorSettings.h"
#include "collector/LicReportParser.h"
#include "collector/ReportSample.h"
#include "data/oxLicenseTypes.h"
#include "util/RunDeadline.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace seatwatch {

class CollectorArchive;
class SampleStore;
class UsageSimulator;

enum class CollectorExit : int {
    Ok = 0,
    BadArguments = 1,
    NoReport = 1,         // --report: no sample of the date, or its day file unreadable
    BadSettings = 2,
    CommandFailed = 3,    // not found, cannot start, crashed, non-zero exit, timed out
    ReportUnreadable = 4, // the command's output is not a licence report
    StoreFailed = 5,      // data folder, lock, day or month file could not be written
    ArchiveFailed = 6,    // sample stored; archive not updated (or --import failed)
    AlertFailed = 7,      // sample stored; the alert state or the alert command failed
    MetricsFailed = 8     // sample stored; the metrics file could not be written
};

class Collector {
public:
    using Clock = std::function<QDateTime()>;

    Collector(QString programFolder, Clock clock);

    // The whole run; returns the process's exit code.
    int run(const QStringList &arguments);

    QString logFileName() const;

private:
    CollectorExit collect(const CollectorSettings &settings, const CollectorOptions &options);
    CollectorExit backfill(const CollectorSettings &settings, const CollectorOptions &options);
    CollectorExit takeSample(const CollectorSettings &settings, const UsageSimulator &simulator, SampleStore &store,
                             const RunDeadline &deadline, LicData &sample, LicReport &report,
                             const std::function<void()> &thenUnderLock);
    bool alert(const CollectorSettings &settings, const LicData &sample, const AlertDecision &decision,
               const QString &stateError, const RunDeadline &deadline);
    bool runAlertCommand(const CollectorSettings &settings, const LicData &sample, AlertEvent event,
                         const QDate &expires, const QString &what, const RunDeadline &deadline);
    bool archiveSample(CollectorArchive &archive, const LicData &sample, const LicReport &report,
                       const RunDeadline &deadline, QString *error);
    // The archive's migration after an upgrade, outside the run's deadline (the run's first
    // archive step found it waiting); then the run's sample is stored.
    bool migrateArchive(CollectorArchive &archive, const LicData &sample, const LicReport &report, int deadlineSeconds,
                        QString *error);
    CollectorExit migrateOnly(const CollectorSettings &settings); // --migrate
    // What the run is doing, for the watchdog: the exit code and the words of the log line.
    void enterStep(CollectorExit code, const char *what)
    {
        m_stepName = what;
        m_stepCode = static_cast<int>(code);
    }
    [[noreturn]] void endAtDeadline(int deadlineSeconds);
    CollectorExit report(const CollectorOptions &options);
    CollectorExit monthlyReport(const CollectorOptions &options);
    CollectorExit advise(const CollectorOptions &options);
    // getLicData.conf for a command that only reads the archive; its password is masked after.
    bool readSettingsToRead(CollectorSettings &settings, QString *error);
    bool passwordExposed(const CollectorSettings &settings) const;
    CollectorExit import(const CollectorSettings &settings, const CollectorOptions &options);
    CollectorExit fail(CollectorExit code, const QString &reason);
    void log(const QString &kind, const QString &reason);

    QString m_programFolder;
    Clock m_clock;
    QStringList m_secrets; // the archive's password, never written to a message
    std::atomic<int> m_stepCode{0};
    std::atomic<const char *> m_stepName{""};
};

} // namespace seatwatch
