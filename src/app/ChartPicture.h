#pragma once
// The usage chart as a picture for reports and mails: the title strip above the chart, as the
// main window shows them, painted into one image. Painting cannot fail; encoding reports its
// reason; writing the bytes out is the caller's part.
#include <QImage>

class QLabel;
class QWidget;

namespace seatwatch {

// The title strip's look: bold white plain text centred on grey, in a box.
void styleTitleStrip(QLabel *label);

// Title and chart at their current sizes, the title at the top left, the chart under it
// across the whole width; what the title does not cover is white.
QImage chartPicture(QWidget *title, QWidget *chart);

// The image encoded as PNG; false and the encoder's reason when it cannot be.
bool encodePng(const QImage &image, QByteArray *png, QString *error);

} // namespace seatwatch
