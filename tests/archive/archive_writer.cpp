// A stand-in for a collector in the concurrency tests: stores <count> samples of <host>, one
// minute apart from 2026-06-01 00:00, each in its own transaction as a collector run does.
// Usage: archive_writer <archive= value> <host> <count>. Exit 0, or 1 with the reason.
#include "data/ArchiveLocation.h"
#include "archive/SampleArchive.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: archive_writer <archive> <host> <count>\n");
        return 1;
    }
    using namespace seatwatch;
    ArchiveLocation location;
    SampleArchive archive;
    QString error;
    if (!parseArchiveSetting(args[1], QDir::currentPath(), location, &error) || !archive.open(location, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QDateTime start = naiveTime(QDate(2026, 6, 1), QTime(0, 0));
    for (int i = 0; i < args[3].toInt(); ++i) {
        const ArchiveSample s{args[2], start.addSecs(60 * i), 20, i % 21, 20 - i % 21, QStringLiteral("u%1").arg(i)};
        if (!archive.store(s, &error)) {
            std::fprintf(stderr, "sample %d: %s\n", i, qPrintable(error));
            return 1;
        }
    }
    return 0;
}
