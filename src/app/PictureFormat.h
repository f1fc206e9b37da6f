#pragma once
// The picture formats the chart is written in, chosen by the file name's suffix: .png for PNG,
// .jpg or .jpeg for JPEG, in any letter case. Any other name is refused with a one-line reason
// before anything is encoded or written; encoding reports the encoder's reason. Nothing here
// touches the disk.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace seatwatch {

enum class PictureFormat { Png, Jpeg };

// The format fileName names; false and *reason ("<name>: ...") for any other suffix.
bool pictureFormatFor(const QString &fileName, PictureFormat *format, QString *reason);

// The image's bytes in format; false and the encoder's reason when it cannot be encoded.
bool encodePicture(const QImage &image, PictureFormat format, QByteArray *bytes, QString *reason);

} // namespace seatwatch
