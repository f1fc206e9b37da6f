#pragma once
// What the explorer's window tests share: a program folder whose SQLite archive holds the
// samples a test lists and whose getLicData.conf names it, finding a child by object name
// (a missing one ends the test at once) and exporting the shown view through the CSV button.
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/UsageExplorer.h"

#include <QPushButton>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

inline std::unique_ptr<QTemporaryDir> explorerFolder(const QVector<seatwatch::ArchiveSample> &samples,
                                                     const QByteArray &settings)
{
    using namespace seatwatch;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/seatwatch explorer XXXXXX"));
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

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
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
