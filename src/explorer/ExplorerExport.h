#pragma once
// What the explorer exports: the view's points as CSV (header row, RFC 4180 quoting, CR LF,
// UTF-8) and any bytes written whole or not at all (a temporary file renamed into place only
// when every byte is on disk), and the chart as a picture to share: a title naming host, range
// and view above it, the summary line under it. A failure is false plus the reason; no partial
// file remains. Painting cannot fail.
#include "archive/ArchiveTypes.h"
#include "data/SampleCsv.h" // csvField: one quoting rule for every CSV the program writes

#include <QByteArray>

class QImage;
class QWidget;

namespace seatwatch {

// periodName, when given, is the period column's text instead of the granularity's.
QByteArray usageCsv(const QString &host, Granularity granularity, const QVector<UsagePoint> &points,
                    const QString &periodName = {});

bool writeWholeFile(const QString &fileName, const QByteArray &bytes, QString *error);

bool savePng(const QString &fileName, const QImage &image, QString *error);

// "alpha · Last 30 days: 02-02-2026 to 03-03-2026 · hourly peaks"
QString explorerPictureTitle(const QString &host, const QString &rangeName, const QDate &from, const QDate &to,
                             Granularity granularity);
// The same for a view named in words ("demand heatmap, peak in use").
QString explorerPictureTitle(const QString &host, const QString &rangeName, const QDate &from, const QDate &to,
                             const QString &view);
// "alpha-2026-02-02-to-2026-03-03.png", with what a file name cannot hold replaced.
QString exportFileName(const QString &host, const QDate &from, const QDate &to, const QString &suffix);
// The title, the chart as it is on screen (its legend included) and the summary line wrapped
// to the chart's width, on white.
QImage explorerPicture(const QString &title, QWidget *chart, const QString &summary);

} // namespace seatwatch
