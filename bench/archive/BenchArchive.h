#pragma once
// The benchmarks' archives on both back ends: one archive per program and back end, built once
// with what the benchmark stores in it, and the statements a view runs, timed alone by the back
// end's own command-line tool (sqlite3's .timer, psql's \timing), so that neither the tool's
// start nor its printing counts. Failures come back as a reason for SkipWithError.
#include "BenchPgServer.h"

#include "archive/SampleArchive.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>

struct BenchArchive {
    PgCluster *cluster = nullptr; // PostgreSQL only
    seatwatch::ArchiveLocation location;
    QString skipReason; // set when the archive could not be built
};

inline const char *backendName(int which)
{
    return which == 0 ? "sqlite" : "postgresql";
}

// which: 0 for an SQLite file name.sqlite in folder, 1 for a database `name` on the shared
// server; fill stores the benchmark's rows into the opened archive.
inline BenchArchive makeBenchArchive(int which, const QString &name, const QString &folder,
                                     const std::function<bool(seatwatch::SampleArchive &, QString *)> &fill)
{
    BenchArchive b;
    QString error;
    if (which == 0) {
        b.location.kind = seatwatch::ArchiveLocation::Kind::Sqlite;
        b.location.sqlitePath = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    } else {
        b.cluster = benchPgServer(&error);
        if (!b.cluster || !b.cluster->createDatabase(name, &error)) {
            b.skipReason = QStringLiteral("PostgreSQL: ") + error;
            return b;
        }
        b.location = b.cluster->location(name);
    }
    seatwatch::SampleArchive archive;
    if (!archive.open(b.location, &error) || !fill(archive, &error))
        b.skipReason = error;
    return b;
}

// Runs script (`statements` statements, each ending in ";\n") on the archive and adds the
// time the tool reports for them to ms.
inline bool sqlAloneMs(const BenchArchive &b, const QString &script, int statements, double &ms, QString *error)
{
    const bool sqlite = b.location.kind == seatwatch::ArchiveLocation::Kind::Sqlite;
    const QString program = sqlite ? QStringLiteral("sqlite3") : QStringLiteral("psql");
    const QStringList arguments = sqlite ? QStringList{QStringLiteral("-readonly"), b.location.sqlitePath}
                                         : QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"),
                                                       b.cluster->uri(b.location.database), QStringLiteral("-f"),
                                                       QStringLiteral("-")};
    const QRegularExpression timing(sqlite ? QStringLiteral("Run Time: real ([0-9.]+)") : QStringLiteral("Time: ([0-9.]+) ms"));
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted()) {
        *error = program + QStringLiteral(" did not start (Debian: sqlite3, postgresql-client)");
        return false;
    }
    tool.write(((sqlite ? QStringLiteral(".timer on\n") : QStringLiteral("\\timing on\n")) + script).toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(120000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    int timed = 0;
    for (auto it = timing.globalMatch(out); it.hasNext(); ++timed)
        ms += it.next().captured(1).toDouble() * (sqlite ? 1000.0 : 1.0);
    if (tool.exitCode() != 0 || timed != statements) {
        *error = program + QStringLiteral(": ") + QString::fromUtf8(tool.readAllStandardError());
        return false;
    }
    return true;
}
