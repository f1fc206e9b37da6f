// getLicData: takes one licence sample and appends it to today's day file below the
// program's folder, where Seatwatch reads it. See docs/collector.md.
#include "archive/ArchiveOpener.h"
#include "collector/Collector.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst(); // the program's own name
    seatwatch::Collector collector(QCoreApplication::applicationDirPath(), [] { return QDateTime::currentDateTime(); });
    const int code = collector.run(arguments);
    if (seatwatch::ArchiveOpener::leftBehind()) {
        // A run that failed before its archive step does not wait for an archive server that
        // is slow to answer; the thread still connecting to it must not see the process wind down.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
