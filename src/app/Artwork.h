#pragma once
// The program's own pictures, drawn in code so they stay crisp at any scale: the window icon,
// the banner across the top of the main window and the two status-light states.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace seatwatch::Artwork {

QIcon windowIcon();
QPixmap banner(const QSize &size);
QImage statusLight(bool lit, int size);

} // namespace seatwatch::Artwork
