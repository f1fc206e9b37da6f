// The floor for the headless render figure: a bare Qt program that starts on the offscreen
// platform, paints a blank image of the given size and saves it as a PNG.
//   bare_render <file.png> [WIDTHxHEIGHT]   (default 817x305)
#include <QApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    QSize size(817, 305);
    if (args.size() > 2) {
        const QStringList parts = args[2].split(QLatin1Char('x'));
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.end();
    return image.save(args[1], "png") ? 0 : 1;
}
