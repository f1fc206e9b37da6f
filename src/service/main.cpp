// seatwatchd: samples every licence server of its settings file on its own period and serves
// what it keeps over HTTP. See docs/service.md.
#include "service/Service.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst(); // the program's own name
    seatwatch::Service service([] { return QDateTime::currentDateTime(); });
    return service.run(arguments);
}
