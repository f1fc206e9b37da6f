/*
 * Turns the explorer's view into files and pictures. usageCsv formats points as CSV text. savePng
 * encodes an image to PNG bytes in memory and hands them to writeWholeFile, which replaces the
 * file through replaceFileDurably. The granularity overload of explorerPictureTitle turns the
 * granularity into words and calls the text overload. exportFileName and explorerPicture build the
 * suggested file name and a white image holding the title, the chart and the summary.
 */
#include "explorer/ExplorerExport.h"

#include "util/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

namespace seatwatch {

QByteArray usageCsv(const QString &host, Granularity granularity, const QVector<UsagePoint> &points,
                    const QString &periodName)
{
    QString period;
    // Minute precision by default; only daily peaks drop the time of day.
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
    // A caller's period name wins over the one chosen from the granularity.
    if (!periodName.isEmpty())
        period = periodName;
    // Rows end in CR LF; the seven header columns match the seven arguments of each row below.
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
    // Encoding into memory first means a PNG failure returns before any file is touched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("cannot encode the chart as PNG");
        return false;
    }
    return writeWholeFile(fileName, bytes, error);
}

QString explorerPictureTitle(const QString &host, const QString &rangeName, const QDate &from, const QDate &to,
                             Granularity granularity)
{
    QString view;
    switch (granularity) {
    case Granularity::EachSample:
        view = QStringLiteral("each sample");
        break;
    case Granularity::HourlyPeak:
        view = QStringLiteral("hourly peaks");
        break;
    case Granularity::DailyPeak:
        view = QStringLiteral("daily peaks");
        break;
    }
    return explorerPictureTitle(host, rangeName, from, to, view);
}

QString explorerPictureTitle(const QString &host, const QString &rangeName, const QDate &from, const QDate &to,
                             const QString &view)
{
    // Title dates are month-day-year, while file names use year-month-day.
    const QString format = QStringLiteral("MM-dd-yyyy");
    return QStringLiteral("%1 · %2: %3 to %4 · %5")
        .arg(host, rangeName, from.toString(format), to.toString(format), view);
}

QString exportFileName(const QString &host, const QDate &from, const QDate &to, const QString &suffix)
{
    // Each run of characters other than letters, digits, underscore, dot and hyphen becomes one
    // hyphen: host "lab pc/2" gives "lab-pc-2".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]+"));
    QString name = host.isEmpty() ? QStringLiteral("usage") : host;
    name.replace(unsafe, QStringLiteral("-"));
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("%1-%2-to-%3.%4").arg(name, from.toString(format), to.toString(format), suffix);
}

QImage explorerPicture(const QString &title, QWidget *chart, const QString &summary)
{
    constexpr int Margin = 10;
    QFont titleFont = chart->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int width = chart->width();
    // The 10000 height only bounds the measurement; boundingRect returns the height the wrapped
    // text really needs. A 600-wide chart gives text 580 wide starting at x 10.
    const QRect textArea(Margin, 0, width - 2 * Margin, 10000);
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    const QRect titleRect = QFontMetrics(titleFont).boundingRect(textArea, flags, title);
    const QRect summaryRect = QFontMetrics(chart->font()).boundingRect(textArea, flags, summary);
    // Layout from the top: a margin, the title, half a margin, the chart, half a margin, the
    // summary, a margin. A 20-high title and a 400-high chart give chartTop 35, summaryTop 440 and
    // an image 450 plus the summary's height tall.
    const int chartTop = Margin + titleRect.height() + Margin / 2;
    const int summaryTop = chartTop + chart->height() + Margin / 2;
    QImage image(width, summaryTop + summaryRect.height() + Margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(titleFont);
    p.drawText(textArea.translated(0, Margin), flags, title);
    // Rendered rather than grabbed from the screen, so it works off any display.
    chart->render(&p, QPoint(0, chartTop), QRegion(), QWidget::DrawWindowBackground);
    p.setFont(chart->font());
    p.drawText(textArea.translated(0, summaryTop), flags, summary);
    return image;
}

} // namespace seatwatch
