#include "explorer/UsageExplorer.h"

#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerExport.h"
#include "util/FileChooser.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

// The explorer's exports: the chart as a titled picture and the shown points as CSV, each to a
// file the injected chooser names, reported in the status line.
namespace seatwatch {

QString UsageExplorer::pictureTitle() const
{
    return explorerPictureTitle(m_shownHost, m_shownRange, m_shownFrom, m_shownTo, m_shownGranularity);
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
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + request.suffix;
    if (png ? exportPng(fileName) : exportCsv(fileName))
        m_exportFolder = QFileInfo(fileName).absolutePath();
}

bool UsageExplorer::exportPng(const QString &fileName)
{
    QString error;
    const QImage picture = explorerPicture(pictureTitle(), m_ui.chtUsage, m_ui.lblSummary->text());
    const bool ok = savePng(fileName, picture, &error);
    setStatus(ok ? QStringLiteral("Chart saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

bool UsageExplorer::exportCsv(const QString &fileName)
{
    QString error;
    const bool ok =
        writeWholeFile(fileName, usageCsv(m_shownHost, m_shownGranularity, m_ui.chtUsage->points()), &error);
    setStatus(ok ? QStringLiteral("Data saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

} // namespace seatwatch
