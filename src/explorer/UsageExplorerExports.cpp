/*
 * Turns what the explorer currently shows into a file: a PNG of the visible view under a title
 * naming host, range and view, or CSV bytes picked by the shown view. chooseAndExport drives both:
 * it asks the injected chooser for a name, adds a missing suffix, then calls exportPng or
 * exportCsv. Each of those reports success or the error in the status line. The title and the
 * usage CSV read the same m_shown* fields, so both describe what was last displayed.
 */
#include "explorer/UsageExplorer.h"

#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerExport.h"
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "explorer/TrendView.h"
#include "explorer/UserTableView.h"
#include "util/FileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>

// The explorer's exports: the view shown as a titled picture, and as CSV the chart's points, the
// heatmap's cells, the pool-sizing table, the daily peaks with their trend or the users table, each to a file the injected chooser names, reported
// in the status line.
namespace seatwatch {

namespace {

// The planning tables end lines with LF; every CSV the explorer writes ends them with CR LF.
QByteArray crlf(QString csv)
{
    // Every LF becomes CR LF before the text is encoded as UTF-8, so "a\nb\n" gives the bytes a,
    // CR, LF, b, CR, LF.
    return csv.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
}

} // namespace

QString UsageExplorer::pictureTitle() const
{
    QString view;
    switch (m_shownView) {
    case ExplorerView::Usage:
        // When a pool period is set and the granularity is EachSample, the title names the summing
        // period instead of the granularity. This early return also keeps the working-hours suffix
        // below out of every Usage title.
        if (m_shownPoolPeriod > 0 && m_shownGranularity == Granularity::EachSample)
            return explorerPictureTitle(m_shownHost, m_shownRange, m_shownFrom, m_shownTo,
                                        QStringLiteral("sums per %1").arg(periodText(m_shownPoolPeriod)));
        return explorerPictureTitle(m_shownHost, m_shownRange, m_shownFrom, m_shownTo, m_shownGranularity);
    case ExplorerView::Heatmap:
        // The heatmap title also names the measure, read from the view at export time.
        view = QStringLiteral("demand heatmap, ") + DemandHeatmap::measureName(m_ui.heatmapView->measure());
        break;
    case ExplorerView::PoolSizing:
        view = QStringLiteral("pool sizing");
        break;
    case ExplorerView::Trend:
        view = QStringLiteral("trend and forecast");
        break;
    case ExplorerView::Users:
        view = QStringLiteral("users");
        break;
    }
    if (m_ui.chkWorkingHours->isChecked())
        view += QStringLiteral(", working hours");
    return explorerPictureTitle(m_shownHost, m_shownRange, m_shownFrom, m_shownTo, view);
}

void UsageExplorer::chooseAndExport(bool png)
{
    SaveFileRequest request;
    request.title = png ? QStringLiteral("Export Chart as PNG") : QStringLiteral("Export Data as CSV");
    request.initialFolder = m_exportFolder;
    request.suffix = png ? QStringLiteral("png") : QStringLiteral("csv");
    request.fileName = exportFileName(m_shownHost, m_shownFrom, m_shownTo, request.suffix);
    request.filter = png ? QStringLiteral("PNG Image (*.png)|*.png") : QStringLiteral("CSV File (*.csv)|*.csv");
    QString fileName = m_chooser.chooseSaveFile(request);
    // An empty name means the dialog was cancelled, so nothing is written and the remembered
    // folder is kept.
    if (fileName.isEmpty())
        return;
    // A name typed without an extension gets the format's one, so "report" becomes "report.csv". A
    // name with any other extension is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + request.suffix;
    // Only a successful write moves the remembered folder, so after a failure the next dialog
    // opens where this one did.
    if (png ? exportPng(fileName) : exportCsv(fileName))
        m_exportFolder = QFileInfo(fileName).absolutePath();
}

bool UsageExplorer::exportPng(const QString &fileName)
{
    QString error;
    // The picture is built from the stacked widget's current page and the summary label's text,
    // under pictureTitle().
    const QImage picture = explorerPicture(pictureTitle(), m_ui.stkViews->currentWidget(), m_ui.lblSummary->text());
    const bool ok = savePng(fileName, picture, &error);
    setStatus(ok ? QStringLiteral("Chart saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

bool UsageExplorer::exportCsv(const QString &fileName)
{
    QString error;
    QByteArray bytes;
    switch (m_shownView) {
    case ExplorerView::Usage:
        // "All hosts" at its finest: each row one bucket of the slowest host's period.
        bytes = usageCsv(m_shownHost, m_shownGranularity, m_ui.chtUsage->points(),
                         m_shownPoolPeriod > 0 && m_shownGranularity == Granularity::EachSample
                             ? periodText(m_shownPoolPeriod)
                             : QString());
        break;
    case ExplorerView::Heatmap:
        // The planning views give LF-ended text that goes through crlf. The usage branch above
        // takes usageCsv's bytes as they come.
        bytes = crlf(m_ui.heatmapView->heatmap().toCsv());
        break;
    case ExplorerView::PoolSizing:
        bytes = crlf(m_ui.poolSizingView->poolSizing().toCsv());
        break;
    case ExplorerView::Trend:
        bytes = crlf(m_ui.trendView->trend().toCsv());
        break;
    case ExplorerView::Users:
        bytes = crlf(m_ui.userTableView->toCsv());
        break;
    }
    // The status line gets the file name on success or the writer's error text on failure. The
    // return value tells chooseAndExport whether to keep the folder.
    const bool ok = writeWholeFile(fileName, bytes, &error);
    setStatus(ok ? QStringLiteral("Data saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

} // namespace seatwatch
