#include "app/ChartPicture.h"

#include "ui/FormLook.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>

namespace seatwatch {

void styleTitleStrip(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText); // host names come from sample files: never markup
    label->setFont(formlook::sansSerifFont(8.25, true));
    label->setFrameShape(QFrame::Box);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
    pal.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

QImage chartPicture(QWidget *title, QWidget *chart)
{
    const QSize size(qMax(title->width(), chart->width()), title->height() + chart->height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Rendered rather than grabbed from the screen, so it works off any display and for
    // widgets that are not shown.
    title->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    chart->render(&p, QPoint(0, title->height()), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

bool encodePng(const QImage &image, QByteArray *png, QString *error)
{
    QBuffer buffer(png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (writer.write(image))
        return true;
    *error = writer.errorString();
    return false;
}

} // namespace seatwatch
