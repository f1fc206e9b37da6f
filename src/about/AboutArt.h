#pragma once
// The pictures of the About box and the help window, drawn by code when first asked for so no
// image files have to travel with the program: the maker's logo, the help window's banner and
// the two window icons.
#include <QIcon>
#include <QPixmap>

namespace seatwatch::art {

QPixmap makerLogo();  // 30 x 32
QPixmap helpBanner(); // 592 x 25: logo, maker's name and web address
QIcon aboutIcon();    // 22 x 21
QIcon helpIcon();     // 22 x 21

} // namespace seatwatch::art
