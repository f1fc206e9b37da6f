#pragma once
// The collector program's work, apart from its main(): reads getLicData.conf, takes one
// sample (or several with --repeat) from the licence command or the simulator and stores it,
// then sends a threshold alert and writes the metrics file when configured; --backfill
// invents earlier days for the demo, --report prints a day's summary. Every failure of a run
// is written with a timestamp to data/getLicData.log and ends it with a non-zero exit code
// (CollectorExit); a bad command line (with the usage) and a day without a report go to
// standard error only. A sample that fails writes no line at all, while a failed alert or
// metrics write keeps the stored sample. A stored sample whose user list had to be cut is
// logged as a warning and still exits 0. The program's folder and the clock are injected.
#include "collector/CollectorOptions.h"
#include "data/CollectorSettings.h"
#include "collector/LicReportParser.h"
#include "data/oxLicenseTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace seatwatch {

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

// The user field's limit: thousands of names, yet far below what Seatwatch reads in a line.
constexpr qsizetype MaxUserListBytes = 256 * 1024;

// The users that fit in maxBytes of UTF-8 (blank-separated), in order; the rest are cut.
QStringList boundedUserList(const QStringList &users, qsizetype maxBytes);

// The sample line for a parsed report taken at `when`; the user list is bounded as above.
LicData licDataFromReport(const LicReport &report, const QDateTime &when);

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
                             LicData &sample, QDate &day, const std::function<void()> &thenUnderLock);
    bool alert(const CollectorSettings &settings, const LicData &sample, bool send, const QString &stateError);
    CollectorExit report(const CollectorOptions &options);
    CollectorExit import(const CollectorSettings &settings, const CollectorOptions &options);
    CollectorExit fail(CollectorExit code, const QString &reason);
    void log(const QString &kind, const QString &reason);

    QString m_programFolder;
    Clock m_clock;
};

} // namespace seatwatch
