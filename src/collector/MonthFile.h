#pragma once
// The month files below data/Month: data/Month/month<MM>_<yyyy>.txt, one sample line per day
// holding that day's peak (the first sample with the most licences in use), sorted by day.
// The line's TDate is the day (mm-dd-yyyy); its TTime carries the day too ("12-05 09:30"),
// so the chart's labels say which day each bar is. Only the given day's line is ever
// touched: all other lines keep their text (only their line ends become CR LF). The file is
// rewritten through a synced temp file and an atomic rename, so a reader never sees half a
// month and a full disk leaves the old file. A file that cannot be read whole is not
// rewritten. Failures: false + reason.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace seatwatch {

enum class MonthUpdate {
    KeepHigher, // a new sample replaces the day's line only with more licences in use, or when
                // that line is no sample (parseSampleLine, SampleLineKind::MonthFile)
    Replace     // the day's samples were rewritten: the given sample is the new peak
};

// The month line of a day's peak sample: TTime gets the day in front ("MM-dd HH:mm").
LicData monthRecord(const LicData &peak, const QDate &day);

// The first sample with the most licences in use; a reset record for an empty list.
LicData peakSample(const LicTable &samples);

// New month file content from the old one; unchanged (same bytes) when nothing is to change.
QByteArray mergeMonthLine(const QByteArray &old, const QDate &day, const LicData &sample, MonthUpdate mode);

// Reads, merges and, when changed, atomically rewrites fileName.
bool updateMonthFile(const QString &fileName, const QDate &day, const LicData &sample, MonthUpdate mode,
                     QString *error);

} // namespace seatwatch
