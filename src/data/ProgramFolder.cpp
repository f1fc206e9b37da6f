#include "data/ProgramFolder.h"

#include "data/DayFile.h"
#include "util/FileSystem.h"

#include <QDir>

namespace seatwatch {

QString ProgramFolder::below(const QString &relative) const
{
    return joinPath(m_path, relative);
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
    return below(QStringLiteral("data"));
}

QString ProgramFolder::dayFile(const QDate &day) const
{
    return below(QStringLiteral("data/curData") + datePart(DatePart::Month, day) + QLatin1Char('_')
                 + datePart(DatePart::Day, day) + QStringLiteral(".txt"));
}

QString ProgramFolder::monthFolder() const
{
    return below(QStringLiteral("data/Month"));
}

QString ProgramFolder::monthFile(const QDate &day) const
{
    return below(QStringLiteral("data/Month/month") + datePart(DatePart::Month, day) + QLatin1Char('_')
                 + datePart(DatePart::Year, day) + QStringLiteral(".txt"));
}

QString ProgramFolder::logFile() const
{
    return below(QStringLiteral("data/getLicData.log"));
}

QString ProgramFolder::lockFile() const
{
    return below(QStringLiteral("data/getLicData.lock"));
}

QString ProgramFolder::alertStateFile() const
{
    return below(QStringLiteral("data/getLicData.alert"));
}

QString ProgramFolder::skippedLogFile() const
{
    return below(QStringLiteral("data/getLicData.skipped"));
}

QString ProgramFolder::simulatedServerFile() const
{
    return below(QStringLiteral("data/getLicData.simulated"));
}

QString ProgramFolder::catchUpMarkFile() const
{
    return below(QStringLiteral("data/getLicData.archived"));
}

QString ProgramFolder::archiveFile() const
{
    return below(QStringLiteral("data/archive.sqlite"));
}

QString ProgramFolder::usageDatabaseFile() const
{
    return below(QStringLiteral("data/orvix.mdb"));
}

QString ProgramFolder::resolve(const QString &named) const
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(m_path).absoluteFilePath(named)));
}

} // namespace seatwatch
