#pragma once
// The loaded samples as CSV for spreadsheets and scripts: a header row, then one row per
// sample in table order, UTF-8 without a byte-order mark, rows ended by CR LF, and a field
// quoted (its quotes doubled) when it holds a comma, a quote, a CR or a LF, so any user name
// survives a round trip. A text starting with =, +, -, @, tab or CR, which a spreadsheet would
// run as a formula, is quoted with an apostrophe in front. Numbers are written as they are,
// never through csvField. Pure; cannot fail.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QString>

namespace seatwatch {

// "date,time,host,max,in_use,available,users"
QByteArray csvHeader();

// One text field as it goes between the commas; every CSV the programs write uses it.
QString csvField(const QString &text);

QByteArray exportCsv(const LicTable &samples);

} // namespace seatwatch
