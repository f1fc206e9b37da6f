#include "chart/ChartPalette.h"

#include <iterator>

namespace seatwatch {

namespace chartcolor {
QColor background() { return QColor(0xFF, 0xFF, 0xFF); }
QColor grid() { return QColor(0xE6, 0xE9, 0xEF); }
QColor zeroLine() { return QColor(0x8A, 0x93, 0xA3); }
QColor axisText() { return QColor(0x5B, 0x64, 0x72); }
QColor ceiling() { return QColor(0x1F, 0x26, 0x30); }
QColor timeBreak() { return QColor(0x5B, 0x64, 0x72); }
QColor legendText() { return QColor(0x2F, 0x36, 0x40); }
QColor legendFrame() { return QColor(0xDD, 0xE1, 0xE8); }
QColor legendHover() { return QColor(0xEE, 0xF2, 0xF8); }
QColor track() { return QColor(0xEE, 0xF0, 0xF4); }
QColor thumb() { return QColor(0xB4, 0xBC, 0xC8); }
} // namespace chartcolor

QColor exhaustedColor() { return QColor(0xC0, 0x00, 0x00); }

QColor hoverColor(const QColor &color) { return color.darker(135); }

QColor seriesColor(int column)
{
    // Red means "all in use" and nothing else: no colour here comes near the exhausted marks'
    // hue (no red, orange, pink or brown). Made once: every bar and legend entry asks.
    static const QColor palette[] = {
        QColor::fromRgb(0x4E79A7), QColor::fromRgb(0x59A14F), QColor::fromRgb(0x76B7B2), QColor::fromRgb(0xEDC948),
        QColor::fromRgb(0x8E6BBF), QColor::fromRgb(0x5F6B7A), QColor::fromRgb(0xA0CBE8), QColor::fromRgb(0x8CD17D),
        QColor::fromRgb(0x499894), QColor::fromRgb(0xB6992D)};
    const int n = int(std::size(palette));
    return palette[((column - 1) % n + n) % n];
}

} // namespace seatwatch
