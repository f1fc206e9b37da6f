/*
 * Builds every path of the program folder by joining fixed names onto m_path, without touching the
 * disk. The data files go through inData, which puts them under data/ of the program folder, or
 * directly under m_dataFolder when the folder was made by ofDataFolder. The collector, settings
 * and icon paths always lie below m_path itself.
 */
#include "data/ProgramFolder.h"

#include "data/DayFile.h"
#include "util/FileSystem.h"

#include <QDir>

namespace seatwatch {

QString ProgramFolder::below(const QString &relative) const
{
    return joinPath(m_path, relative);
}

ProgramFolder ProgramFolder::ofDataFolder(const QString &dataFolder)
{
    ProgramFolder folder(dataFolder);
    // The program path and the data folder are the same here, so below() still resolves the
    // settings and icons against it, while inData skips the data/ level.
    folder.m_dataFolder = dataFolder;
    return folder;
}

QString ProgramFolder::inData(const QString &name) const
{
    // An empty m_dataFolder means an ordinary program folder: "x.log" becomes <path>/data/x.log;
    // otherwise it becomes <dataFolder>/x.log.
    return m_dataFolder.isEmpty() ? below(QStringLiteral("data/") + name) : joinPath(m_dataFolder, name);
}

QString ProgramFolder::collectorProgram() const
{
    return below(collectorFileName());
}

QString ProgramFolder::settingsFile() const
{
    return below(QStringLiteral("getLicData.conf"));
}

QString ProgramFolder::lightOnFile() const
{
    return below(QStringLiteral("light_on.ico"));
}

QString ProgramFolder::lightOffFile() const
{
    return below(QStringLiteral("light_off.ico"));
}

QString ProgramFolder::dataFolder() const
{
    // cleanPath drops doubled separators, "." parts and a trailing slash, so "d/./x/" comes back
    // as d/x in native separators.
    return m_dataFolder.isEmpty() ? below(QStringLiteral("data")) : QDir::toNativeSeparators(QDir::cleanPath(m_dataFolder));
}

QString ProgramFolder::dayFile(const QDate &day) const
{
    // Only the month and the day name the file, so the same day of another year maps to the same
    // day file.
    return inData(QStringLiteral("curData") + datePart(DatePart::Month, day) + QLatin1Char('_')
                 + datePart(DatePart::Day, day) + QStringLiteral(".txt"));
}

QString ProgramFolder::monthFolder() const
{
    return inData(QStringLiteral("Month"));
}

QString ProgramFolder::monthFile(const QDate &day) const
{
    return inData(QStringLiteral("Month/month") + datePart(DatePart::Month, day) + QLatin1Char('_')
                 + datePart(DatePart::Year, day) + QStringLiteral(".txt"));
}

QString ProgramFolder::logFile() const
{
    return inData(QStringLiteral("getLicData.log"));
}

QString ProgramFolder::lockFile() const
{
    return inData(QStringLiteral("getLicData.lock"));
}

QString ProgramFolder::alertStateFile() const
{
    return inData(QStringLiteral("getLicData.alert"));
}

QString ProgramFolder::skippedLogFile() const
{
    return inData(QStringLiteral("getLicData.skipped"));
}

QString ProgramFolder::simulatedServerFile() const
{
    return inData(QStringLiteral("getLicData.simulated"));
}

QString ProgramFolder::catchUpMarkFile() const
{
    return inData(QStringLiteral("getLicData.archived"));
}

QString ProgramFolder::archiveFile() const
{
    return inData(QStringLiteral("archive.sqlite"));
}

QString ProgramFolder::usageDatabaseFile() const
{
    return inData(QStringLiteral("orvix.mdb"));
}

QString ProgramFolder::resolve(const QString &named) const
{
    // absoluteFilePath keeps an absolute name and prefixes m_path to a relative one, even for a
    // data-folder layout; cleanPath then collapses any ".." parts.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(m_path).absoluteFilePath(named)));
}

} // namespace seatwatch
