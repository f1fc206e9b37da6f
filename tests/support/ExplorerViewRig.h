#pragma once
// What the explorer's view tests share: a program folder whose getLicData.conf names an SQLite
// archive holding the test's samples (working hours 07:00-19:00), the window's controls by name,
// and waits for its answers. Setup failures stop the test run: nothing can be checked without them.
#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace explorerrig {

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

inline std::unique_ptr<QTemporaryDir> explorerFolder(const QString &name,
                                                     const QVector<seatwatch::ArchiveSample> &samples)
{
    using namespace seatwatch;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/seatwatch %1 XXXXXX").arg(name));
    QString error;
    ArchiveLocation location;
    SampleArchive archive;
    if (!parseArchiveSetting(QStringLiteral("sqlite"), dir->path(), location, &error) || !archive.open(location, &error)
        || !archive.storeBatch(samples, &error))
        qFatal("%s", qPrintable(error));
    QFile conf(ProgramFolder(dir->path()).settingsFile());
    if (!conf.open(QIODevice::WriteOnly) || conf.write("host=lic\narchive=sqlite\nwork_hours=07:00-19:00\n") <= 0
        || !conf.flush())
        qFatal("cannot write getLicData.conf");
    return dir;
}

// The newest request answered.
inline void settle(seatwatch::UsageExplorer &w)
{
    QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 30000);
}

// Shown, and the first answer (its summary) in.
inline void showAnswered(seatwatch::UsageExplorer &w)
{
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && !child<QLabel>(w, "lblSummary")->text().isEmpty(), 30000);
}

// Every worker thread, abandoned ones included, has ended.
inline void waitForWorkers()
{
    QTRY_COMPARE_WITH_TIMEOUT(seatwatch::ExplorerWorker::liveCount(), 0, 30000);
}

} // namespace explorerrig
