#pragma once
// What the explorer exports: the view's points as CSV (header row, RFC 4180 quoting, CR LF,
// UTF-8) and any bytes written whole or not at all (a temporary file renamed into place only
// when every byte is on disk). A failure is false plus the reason; no partial file remains.
#include "archive/ArchiveTypes.h"
#include "data/SampleCsv.h" // csvField: one quoting rule for every CSV the program writes

#include <QByteArray>

class QImage;

namespace seatwatch {

QByteArray usageCsv(const QString &host, Granularity granularity, const QVector<UsagePoint> &points);

bool writeWholeFile(const QString &fileName, const QByteArray &bytes, QString *error);

bool savePng(const QString &fileName, const QImage &image, QString *error);

} // namespace seatwatch
