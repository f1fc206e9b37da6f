#pragma once
// "getLicData --report --month YYYY-MM": the monthly capacity report read from the archive (so
// imported day files count), one section per host and, with several hosts, one for all hosts
// together. An archive that cannot be opened or read, or a month without samples, is false plus
// a reason; nothing is written here (the caller prints the text or writes it durably).
#include "data/ArchiveLocation.h"
#include "planning/CapacityReportFormat.h"

#include <QDate>
#include <QString>

namespace seatwatch {

enum class MonthlyReportFailure { None, Archive, NoSamples };

// Denials and users are not in the archive yet: they are reported as unknown.
// settings: the answer's, as --advise takes them from getLicData.conf.
MonthlyReportFailure monthlyReport(const ArchiveLocation &location, const QDate &month,
                                   CapacityReportFormat::Format format, const CapacitySettings &settings,
                                   QString &text, QString *error);

} // namespace seatwatch
