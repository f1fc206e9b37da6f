#pragma once
// What the explorer's window tests share: a program folder whose getLicData.conf names an SQLite
// archive holding the test's samples (working hours 07:00-19:00 unless the test names its own
// settings), the window's controls by name, waits for its answers, and the shown view exported
// through the CSV button. Setup failures stop the test run: nothing can be checked without them.
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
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
                                                     const QVector<seatwatch::ArchiveSample> &samples,
                                                     const QByteArray &settings
                                                     = "host=lic\narchive=sqlite\nwork_hours=07:00-19:00\n")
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
    if (!conf.open(QIODevice::WriteOnly) || conf.write(settings) != settings.size() || !conf.flush())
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

// Clicks the CSV button with the chooser naming file: the bytes written, or empty (and a
// warning saying why) when the button was disabled or the window reported no save.
inline QByteArray exportedCsv(seatwatch::UsageExplorer &w, RecordingFileChooser &chooser, const QString &file)
{
    chooser.chooseSave(file);
    auto *button = child<QPushButton>(w, "butExportCsv");
    if (!button->isEnabled()) {
        qWarning("the CSV export is disabled");
        return {};
    }
    button->click();
    QFile f(file);
    if (w.statusText() != QStringLiteral("Data saved as %1.").arg(file) || !f.open(QIODevice::ReadOnly)) {
        qWarning("no CSV saved: %s", qPrintable(w.statusText()));
        return {};
    }
    return f.readAll();
}

} // namespace explorerrig
