// getLicData: takes one licence sample and appends it to today's day file below the
// program's folder, where Seatwatch reads it. See docs/collector.md.
#include "collector/Collector.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst(); // the program's own name
    seatwatch::Collector collector(QCoreApplication::applicationDirPath(), [] { return QDateTime::currentDateTime(); });
    return collector.run(arguments);
}
