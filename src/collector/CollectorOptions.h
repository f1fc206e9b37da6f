#pragma once
// getLicData's command line. parseCollectorArguments is pure: it reads the words after the
// program name and returns false with a one-line reason (naming the argument, its allowed
// values quoted briefly) for an unknown argument, a missing or out-of-range number, a bad date
// or format, or --date/--format without --report; the options are then left untouched.
#include "collector/DailyReport.h"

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
    bool import = false;   // --import [folder]: read day files into the archive
    QString importFolder;  // empty: the data folder
};

// Arguments after the program name.
bool parseCollectorArguments(const QStringList &arguments, CollectorOptions &options, QString *error);

} // namespace seatwatch
