/*
 * Maps an output name's suffix to PNG or JPEG and encodes an image into memory in that format, PNG
 * through encodePng and JPEG through a QImageWriter.
 */
#include "app/PictureFormat.h"

#include "app/ChartPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace seatwatch {

namespace {
constexpr int kJpegQuality = 90; // thin chart lines and small text stay crisp
} // namespace

bool pictureFormatFor(const QString &fileName, PictureFormat *format, QString *reason)
{
    // suffix() takes the text after the last dot, so "day.PNG" gives Png while "chart.png.bak" is
    // refused. On refusal *format is left as the caller set it.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        *format = PictureFormat::Png;
        return true;
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        *format = PictureFormat::Jpeg;
        return true;
    }
    *reason = QDir::toNativeSeparators(fileName)
        + QStringLiteral(": not a picture format Seatwatch writes; name a .png (PNG) or .jpg/.jpeg (JPEG) file");
    return false;
}

bool encodePicture(const QImage &image, PictureFormat format, QByteArray *bytes, QString *reason)
{
    if (format == PictureFormat::Png)
        return encodePng(image, bytes, reason);
    // The buffer writes straight into *bytes; on failure *reason gets the writer's error string.
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (writer.write(image))
        return true;
    *reason = writer.errorString();
    return false;
}

} // namespace seatwatch
