// seatwatch_icons <folder> <size>...: writes the window's icon as <folder>/<size>x<size>/seatwatch.png,
// the pictures the desktop entry names. Exit code 0 when every file is written, 1 otherwise.
#include "app/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fputs("usage: seatwatch_icons <folder> <size>...\n", stderr);
        return 1;
    }
    const QIcon icon = seatwatch::Artwork::windowIcon();
    for (const QString &size : arguments.mid(1)) {
        const int side = size.toInt();
        const QString folder = arguments.constFirst() + QStringLiteral("/%1x%1").arg(side);
        const QString file = folder + QStringLiteral("/seatwatch.png");
        // Only the sizes the icon is drawn in: a scaled picture would be blurred.
        const QPixmap picture = icon.pixmap(QSize(side, side));
        if (side <= 0 || picture.size() != QSize(side, side) || !QDir().mkpath(folder)
            || !picture.save(file, "PNG")) {
            std::fprintf(stderr, "seatwatch_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
