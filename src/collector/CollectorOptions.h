#pragma once
// getLicData's command line, read by QCommandLineParser. parseCollectorArguments is pure: it
// reads the words after the program name and returns false with a one-line reason (naming the
// argument, its allowed values quoted briefly) for an unknown argument, a missing or
// out-of-range number, a bad date, month or format, a folder without --import, --date/--format/
// --month/--output without --report, --output or html without --month, --host/--all-hosts/--from/
// --to without --advise, --advise with a format other than text or json; the options are then
// left untouched. --help and --version only set a flag.
#include "collector/DailyReport.h"
#include "planning/CapacityReportFormat.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace seatwatch {

struct CollectorOptions {
    int repeat = 1;        // --repeat N: take N samples in a row
    int backfillDays = -1; // --backfill N: invent N earlier days (and today up to now); -1 = off
    quint32 seed = 1;      // --seed N: the simulation's seed
    bool report = false;   // --report: print a day's summary instead of sampling
    QDate reportDate;      // --date YYYY-MM-DD; invalid: today
    ReportFormat reportFormat = ReportFormat::Text; // --format text|csv|json
    QDate reportMonth;     // --month YYYY-MM (its first day): the monthly capacity report; invalid: the daily one
    CapacityReportFormat::Format monthFormat = CapacityReportFormat::Format::Text; // --format, html too
    QString reportOutput;  // --output FILE: the monthly report written there instead of standard output
    bool import = false;   // --import [folder]: read day files into the archive
    QString importFolder;  // empty: the data folder
    bool migrate = false;  // --migrate: bring the archive's schema up to date, nothing else
    bool advise = false;   // --advise: the capacity answer, read from the archive
    QString adviseHost;    // --host NAME; empty: host= of the settings, or the archive's only host
    bool allHosts = false; // --all-hosts: the pool of every host
    QDate adviseFrom;      // --from YYYY-MM-DD; invalid: 89 days before --to
    QDate adviseTo;        // --to YYYY-MM-DD; invalid: today
    bool help = false;     // --help, -h, -?: print collectorUsage() and do nothing else
    bool version = false;  // --version, -v: print collectorVersionLine() and do nothing else
};

// Arguments after the program name.
bool parseCollectorArguments(const QStringList &arguments, CollectorOptions &options, QString *error);

// The usage text of --help, starting "Usage: getLicData", ending in a line end.
QString collectorUsage();

// "getLicData 1.2.3": the program's name and the version the About box shows.
QString collectorVersionLine();

} // namespace seatwatch
