#pragma once
// The layout of the program's folder: every path below it that the collector, the window and the
// explorer use is spelled here and nowhere else, with the platform's separators. Pure: nothing is
// opened, created or checked, so nothing can fail; callers open through util/RegularFile.
#include <QDate>
#include <QString>

namespace seatwatch {

class ProgramFolder {
public:
    // Not explicit: the collector's pieces take a ProgramFolder and getLicData passes its folder.
    ProgramFolder(QString path) : m_path(std::move(path)) {}
    // A folder laid out as a program folder's data/ alone (seatwatchd keeps one per licence
    // host): every data path lies directly below dataFolder.
    static ProgramFolder ofDataFolder(const QString &dataFolder);

    const QString &path() const { return m_path; }

    QString collectorProgram() const; // getLicData (getLicData.exe on Windows)
    QString settingsFile() const;     // getLicData.conf
    QString lightOnFile() const;      // light_on.ico: the status light, lit
    QString lightOffFile() const;     // light_off.ico: the status light, dark
    QString dataFolder() const;       // data
    QString dayFile(const QDate &day) const;   // data/curData<MM>_<d>.txt
    QString monthFolder() const;               // data/Month
    QString monthFile(const QDate &day) const; // data/Month/month<MM>_<yyyy>.txt
    QString logFile() const;          // data/getLicData.log
    QString lockFile() const;         // data/getLicData.lock
    QString alertStateFile() const;   // data/getLicData.alert
    QString skippedLogFile() const;   // data/getLicData.skipped: when report parts skipped were logged
    QString simulatedServerFile() const; // data/getLicData.simulated: the simulated server's start, totals
    QString catchUpMarkFile() const;  // data/getLicData.archived: where each host's archive catch-up ended
    QString archiveFile() const;      // data/archive.sqlite, the archive unless archive= says otherwise
    QString usageDatabaseFile() const; // data/orvix.mdb, the old usage table
    // A path getLicData.conf names (metrics_file=, archive=sqlite:<path>): relative ones lie below
    // the folder, absolute ones stay as written.
    QString resolve(const QString &named) const;

private:
    QString below(const QString &relative) const;
    QString inData(const QString &name) const; // name below data/

    QString m_path;
    QString m_dataFolder; // set: data/ is this folder
};

} // namespace seatwatch
