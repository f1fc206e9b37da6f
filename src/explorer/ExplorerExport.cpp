#include "explorer/ExplorerExport.h"

#include "util/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace seatwatch {

QByteArray usageCsv(const QString &host, Granularity granularity, const QVector<UsagePoint> &points)
{
    QString period;
    QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    switch (granularity) {
    case Granularity::EachSample:
        period = QStringLiteral("sample");
        break;
    case Granularity::HourlyPeak:
        period = QStringLiteral("hour");
        break;
    case Granularity::DailyPeak:
        period = QStringLiteral("day");
        format = QStringLiteral("yyyy-MM-dd");
        break;
    }
    QString out = QStringLiteral("host,period,start,in_use,max_licences,min_available,no_licence_free\r\n");
    for (const UsagePoint &p : points)
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7\r\n")
                   .arg(csvField(host), period, p.start.toString(format))
                   .arg(p.inUse)
                   .arg(p.maxLicences)
                   .arg(p.minAvailable)
                   .arg(p.exhausted() ? QStringLiteral("yes") : QStringLiteral("no"));
    return out.toUtf8();
}

bool writeWholeFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    // One rule for every file the program writes: a temporary file, synced, renamed only whole.
    return replaceFileDurably(QDir::toNativeSeparators(fileName), bytes, error);
}

bool savePng(const QString &fileName, const QImage &image, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot encode the chart as PNG");
        return false;
    }
    return writeWholeFile(fileName, bytes, error);
}

} // namespace seatwatch
