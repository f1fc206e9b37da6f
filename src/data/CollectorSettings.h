#pragma once
// getLicData.conf beside the executables, the one settings file that the collector, the window
// (alert_at) and the usage explorer (archive=) all read here, each key parsed once into its
// value (the archive's location, the alert threshold): "key=value" lines (CR LF, LF or a
// lone CR), blanks around key and value ignored, "#" and blank lines skipped; no file means all
// defaults. A line without "=", an unknown key or a bad value makes the whole file invalid: false
// plus a reason naming the line, so a typo is reported instead of silently falling back.
#include "data/AlertThreshold.h"
#include "data/ArchiveLocation.h"
#include "data/ProgramFolder.h"
#include "data/WorkingHours.h"

#include <QString>
#include <QStringList>

namespace seatwatch {

struct CollectorSettings {
    QString command = QStringLiteral("clearlicense");
    QString host;    // passed as -lic_host <host> when set
    QString product; // passed as -product <product> when set
    int timeoutSeconds = 60;
    bool simulate = false; // mode=simulate: no licence server, invented samples
    QString archive;       // archive= as written: only to mask its password in messages
    ArchiveLocation archiveLocation; // archive=, parsed: data/archive.sqlite when absent
    // viewer_archive=: the archive the window and the usage explorer read (a SELECT-only role),
    // never the collector; archive='s when absent.
    QString viewerArchive;
    ArchiveLocation viewerArchiveLocation;
    AlertThreshold alertAt;  // alert_at=90% or alert_at=23
    QStringList alertCommand; // alert_command=, split into words like a command line
    QString metricsFile;     // metrics_file=, a relative path is below the program's folder
    int runDeadlineSeconds = 120; // run_deadline=: what one sample may take in all, every wait included
    int catchupDays = 7;          // catchup_days=: how many days before today the archive catch-up reads
    int expiryWarnDays = 30;      // expiry_warn_days=: warn this many days before a licence expires; 0: never
    WorkingHours workHours;       // work_hours=07:00-19:00: weekdays, for the "working hours only" filter
    int orderLeadDays = 0;        // order_lead_days=: days an order of licences takes; --advise's date is that much earlier

    // The licence command's arguments, in this order: -lic_host <host> -product <product>.
    QStringList commandArguments() const;
    // The host the simulator reports as: host= when set, else "licsim".
    QString simulatedHost() const { return host.isEmpty() ? QStringLiteral("licsim") : host; }
};

// One key=value of the file applied to settings as parseCollectorSettings applies it, for
// files that share its keys (seatwatchd.conf's host sections). Unknown: a key it does not know;
// Refused: a bad value, *reason says why (without the line; an archive= password masked).
enum class SettingApplied { Applied, Unknown, Refused };
SettingApplied applyCollectorSetting(const QString &key, const QString &value, const ProgramFolder &programFolder,
                                     CollectorSettings &settings, QString *reason);
// False with a reason for an alert_command that could never run.
bool alertCommandCanRun(const CollectorSettings &settings, QString *reason);
// The file's lines: CR LF, LF and a lone CR all end one, as in the sample files.
QStringList settingsLines(const QString &text);

// Parses the file's text; relative paths it names lie below programFolder.
bool parseCollectorSettings(const QString &text, const ProgramFolder &programFolder, CollectorSettings &settings,
                            QString *error);

// Reads the file from the program's folder; a missing file gives the defaults.
bool readCollectorSettings(const QString &programFolder, CollectorSettings &settings, QString *error);

} // namespace seatwatch
