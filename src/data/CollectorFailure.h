#pragma once
// Why a collector run failed, in the collector's own words: the last "error N: reason" line it
// appended to data/getLicData.log during this run, else the last line of its standard error.
// Reading the log cannot fail loudly: an unreadable or missing log gives an empty reason.
#include <QByteArray>
#include <QString>

namespace seatwatch {

// The log's size now, so the lines of the next run can be told from older ones; 0 when missing.
qint64 collectorLogSize(const QString &programFolder);

// Pure: the last "error N: ..." in appendedLog (time stamp dropped), else in errorOutput, else
// errorOutput's last non-empty line; "" when there is nothing.
QString collectorFailureReason(const QByteArray &appendedLog, const QByteArray &errorOutput);

// The reason from what the log gained past offset (at most its last 64 KiB) and errorOutput.
QString readCollectorFailure(const QString &programFolder, qint64 offset, const QByteArray &errorOutput);

} // namespace seatwatch
