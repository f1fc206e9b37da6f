/*
 * Paints the program's icon, banner and status light with QPainter at the size asked for, so no
 * image files are needed. The icon gathers the same tile drawn at four sizes.
 */
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace seatwatch::Artwork {

namespace {

// A small bar chart in a rounded tile: the program's mark.
QPixmap iconPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(0x2B, 0x55, 0x9E));
    tile.setColorAt(1, QColor(0x17, 0x2F, 0x5E));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    // The half-pixel inset and s - 1 keep the antialiased edge inside the pixmap; the corner
    // radius is 18% of the side, e.g. 5.76 at 32.
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    const qreal heights[] = {0.35, 0.6, 0.8, 0.5};
    // Each bar steps 0.2 s to the right, so the four start at 0.16, 0.36, 0.56 and 0.76 s and the
    // last ends at 0.90 s; heights are fractions of 0.7 s rising from 0.84 s, so the tallest (0.8)
    // reaches up to 0.28 s.
    const qreal barW = s * 0.14, gap = s * 0.06, base = s * 0.84;
    qreal x = s * 0.16;
    for (int i = 0; i < 4; ++i) {
        // The third, tallest bar is drawn in the accent colour.
        p.setBrush(i == 2 ? QColor(0xFF, 0xC8, 0x2E) : QColor(0xE8, 0xF0, 0xFF));
        p.drawRect(QRectF(x, base - heights[i] * s * 0.7, barW, heights[i] * s * 0.7));
        x += barW + gap;
    }
    return pm;
}

} // namespace

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(iconPixmap(size));
    return icon;
}

QPixmap banner(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0.0, QColor(0x17, 0x2F, 0x5E));
    g.setColorAt(0.55, QColor(0x2B, 0x55, 0x9E));
    g.setColorAt(1.0, QColor(0x17, 0x2F, 0x5E));
    p.fillRect(pm.rect(), g);
    // A faint usage trace along the strip: the banner says what the tool is about.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    QPainterPath trace;
    const int h = size.height();
    trace.moveTo(0, h - 3);
    // One point every 6 pixels; sin times cos stays within -1..1, so the factor stays within 0..1
    // and y within 3..h-3, e.g. 3..37 for h = 40.
    for (int x = 0; x <= size.width(); x += 6) {
        const double t = x / 90.0;
        trace.lineTo(x, h - 3 - (h - 6) * (0.5 + 0.5 * std::sin(t) * std::cos(t * 0.37)));
    }
    p.drawPath(trace);
    return pm;
}

QImage statusLight(bool lit, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const qreal r = size * 0.38;
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), size / 16.0));
    // The gradient's centre sits up and left of the disc's centre by 0.35 r, giving a highlight; r
    // is 0.38 of the size, e.g. 12.16 at 32 with a 2-pixel rim.
    QRadialGradient g(centre - QPointF(r * 0.35, r * 0.35), r * 1.3);
    if (lit) {
        g.setColorAt(0, QColor(0xD8, 0xFF, 0xC8));
        g.setColorAt(0.45, QColor(0x3C, 0xD0, 0x3C));
        g.setColorAt(1, QColor(0x10, 0x70, 0x10));
    } else {
        g.setColorAt(0, QColor(0x9A, 0xB0, 0x9A));
        g.setColorAt(0.5, QColor(0x3A, 0x55, 0x3A));
        g.setColorAt(1, QColor(0x1A, 0x2A, 0x1A));
    }
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    return img;
}

} // namespace seatwatch::Artwork
