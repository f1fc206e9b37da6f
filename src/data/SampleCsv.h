#pragma once
// The loaded samples as CSV for spreadsheets and scripts: a header row, then one row per
// sample in table order, UTF-8 without a byte-order mark, rows ended by CR LF, and a field
// quoted (its quotes doubled) when it holds a comma, a quote, a CR or a LF, so any user name
// survives a round trip. Pure; cannot fail.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QString>

namespace seatwatch {

// "date,time,host,max,in_use,available,users"
QByteArray csvHeader();

// One field as it goes between the commas.
QString csvField(const QString &text);

QByteArray exportCsv(const LicTable &samples);

} // namespace seatwatch
