/*
 * Draws the About and help pictures with QPainter instead of loading image files. One routine
 * draws the logo, designed on a 30 x 32 grid, scaled into any rectangle. The maker's logo, the
 * help banner and the About icon all reuse it, at different sizes. The logo and both icons start
 * from a transparent pixmap; the banner is covered by its own gradient.
 */
#include "about/AboutArt.h"

#include "ui/FormLook.h"
#include "util/vendor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace seatwatch::art {

namespace {
// Colours shared by the logo and the banner.
const QColor navy(0, 0, 128);
const QColor deepBlue(24, 64, 160);
const QColor gold(240, 176, 48);

// A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
// drawn.
QPixmap blank(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The logo mark, designed on a 30 x 32 grid and scaled into target: a blue tile with a white Z
// and a gold underline.
void drawLogo(QPainter &p, const QRectF &target)
{
    // Saving and restoring keeps the transform, pen, brush and hints from reaching what the caller
    // draws next; the banner draws text after the logo.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(target.topLeft());
    // For example, the banner's 19.5 x 20.8 target scales the grid by 0.65 both ways.
    p.scale(target.width() / 30.0, target.height() / 32.0);

    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, deepBlue);
    tile.setColorAt(1, navy);
    p.setPen(QPen(QColor(160, 176, 220), 1));
    p.setBrush(tile);
    // Inset by half a unit so the 1-unit outline stays inside the 30 x 32 grid.
    p.drawRoundedRect(QRectF(0.5, 0.5, 29, 31), 5, 5);

    // The Z traced clockwise: top bar, diagonal down to the left, bottom bar, then the diagonal
    // back up.
    const QPolygonF z({{7, 6}, {23, 6}, {23, 9.5}, {12.5, 20.5}, {23, 20.5}, {23, 24}, {7, 24}, {7, 20.5},
                       {17.5, 9.5}, {7, 9.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(z);
    p.setBrush(gold);
    // The gold line sits at y 26 to 28, under the Z, which ends at 24.
    p.drawRect(QRectF(7, 26, 16, 2));
    p.restore();
}

QIcon iconFrom(const QPixmap &pixmap)
{
    QIcon icon;
    icon.addPixmap(pixmap);
    return icon;
}
} // namespace

QPixmap makerLogo()
{
    QPixmap pixmap = blank(30, 32);
    QPainter p(&pixmap);
    drawLogo(p, QRectF(0, 0, 30, 32));
    return pixmap;
}

QPixmap helpBanner()
{
    const int width = 592;
    const int height = 25;
    // No transparent fill is needed here: the gradient covers every pixel.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0, navy);
    band.setColorAt(1, QColor(64, 112, 200));
    p.fillRect(pixmap.rect(), band);
    // A 2-pixel gold strip along the bottom. The text boxes stop at height - 2, so the text is
    // centred above it.
    p.fillRect(QRect(0, height - 2, width, 2), gold);

    drawLogo(p, QRectF(4, 1.5, 19.5, 20.8));

    // The help window is narrower than the banner, so everything that matters stays in its left 500 pixels.
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(formlook::arialFont(11, true));
    p.drawText(QRect(32, 0, 200, height - 2), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(vendor::maker));
    p.setPen(QColor(255, 226, 150));
    p.setFont(formlook::arialFont(9, false));
    // The address is right-aligned to end at x 496. Its box starts at 200 and overlaps the name's
    // box, which ends at 232.
    p.drawText(QRect(200, 0, 296, height - 2), Qt::AlignRight | Qt::AlignVCenter,
               QLatin1String(vendor::webAddress));
    return pixmap;
}

QIcon aboutIcon()
{
    QPixmap pixmap = blank(22, 21);
    QPainter p(&pixmap);
    drawLogo(p, QRectF(1.5, 0.5, 19, 20));
    return iconFrom(pixmap);
}

QIcon helpIcon()
{
    QPixmap pixmap = blank(22, 21);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 96, 0), 1));
    p.setBrush(QColor(0, 150, 60));
    // A green disc with a white question mark centred in it.
    p.drawEllipse(QRectF(1.5, 1, 19, 19));
    p.setPen(Qt::white);
    p.setFont(formlook::arialFont(11, true));
    p.drawText(QRectF(1.5, 1, 19, 19), Qt::AlignCenter, QStringLiteral("?"));
    return iconFrom(pixmap);
}

} // namespace seatwatch::art
