/*
 * Drives both exports through the same steps: chooseFile asks the FileChooser for a name in the
 * remembered folder, the content is built in memory, and write hands it to replaceFileDurably and
 * reports a failure through the MessageSink. Only a successful write moves the remembered folder,
 * so the next dialog opens where the last export landed.
 */
#include "app/ChartExport.h"

#include "app/PictureFormat.h"
#include "app/ChartPicture.h"
#include "data/SampleCsv.h"
#include "util/DurableFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace seatwatch {

namespace {
const QString kPictureTitle = QStringLiteral("Export Chart as PNG");
const QString kSamplesTitle = QStringLiteral("Export Samples as CSV");
} // namespace

ChartExport::ChartExport(FileChooser &chooser, MessageSink &sink, QString folder)
    : m_chooser(chooser), m_sink(sink), m_folder(std::move(folder))
{
}

QString ChartExport::suggestedName(const LicTable &samples, const QString &suffix)
{
    // Each run of unsafe characters becomes one dash: a first sample dated "a b/c" gives
    // "seatwatch-a-b-c.csv", while an empty table or date gives "seatwatch.csv".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]+"));
    QString day = samples.isEmpty() ? QString() : samples.constFirst().TDate;
    day.replace(unsafe, QStringLiteral("-"));
    return (day.isEmpty() ? QStringLiteral("seatwatch") : QStringLiteral("seatwatch-") + day) + QLatin1Char('.') + suffix;
}

QString ChartExport::chooseFile(const QString &title, const QString &filter, const QString &suffix,
                                const LicTable &samples)
{
    SaveFileRequest request;
    request.title = title;
    request.initialFolder = m_folder;
    request.fileName = suggestedName(samples, suffix);
    request.filter = filter;
    request.suffix = suffix;
    QString chosen = m_chooser.chooseSaveFile(request);
    // A name typed without a suffix gets the filter's suffix, e.g. "usage" becomes "usage.png"; a
    // name with any other suffix is kept as typed.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + suffix;
    return chosen;
}

ChartExport::Outcome ChartExport::write(const QString &fileName, const QByteArray &bytes, const QString &title,
                                        const QString &what)
{
    QString reason;
    if (!replaceFileDurably(fileName, bytes, &reason)) {
        m_sink.show(QStringLiteral("Could not export the %1: %2").arg(what, reason), title, BoxIcon::Exclamation);
        return Outcome::Failed;
    }
    // Reached only after the file was written, so a failed export leaves the next dialog opening
    // where it did before.
    m_folder = QFileInfo(fileName).absolutePath();
    return Outcome::Written;
}

ChartExport::Outcome ChartExport::exportPicture(QWidget *title, QWidget *chart, const LicTable &samples)
{
    const QString fileName = chooseFile(kPictureTitle,
                                        QStringLiteral("PNG Image (*.png)|*.png|JPEG Image (*.jpg;*.jpeg)|*.jpg;*.jpeg"),
                                        QStringLiteral("png"), samples);
    if (fileName.isEmpty())
        return Outcome::Cancelled;
    // Png is only the starting value; pictureFormatFor sets the format from the chosen name or
    // fails with its reason, and then nothing is written.
    PictureFormat format = PictureFormat::Png;
    QByteArray bytes;
    QString error;
    // The picture has the size the chart has on screen, however large the window was made.
    if (!pictureFormatFor(fileName, &format, &error)
        || !encodePicture(chartPicture(title, chart), format, &bytes, &error)) {
        m_sink.show(QStringLiteral("Could not export the chart: ") + error, kPictureTitle, BoxIcon::Exclamation);
        return Outcome::Failed;
    }
    return write(fileName, bytes, kPictureTitle, QStringLiteral("chart"));
}

ChartExport::Outcome ChartExport::exportSamples(const LicTable &samples)
{
    const QString fileName = chooseFile(kSamplesTitle, QStringLiteral("CSV File (*.csv)|*.csv"), QStringLiteral("csv"), samples);
    if (fileName.isEmpty())
        return Outcome::Cancelled;
    return write(fileName, exportCsv(samples), kSamplesTitle, QStringLiteral("samples"));
}

} // namespace seatwatch
