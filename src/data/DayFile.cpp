#include "data/DayFile.h"

#include "util/FileSystem.h"

namespace seatwatch {

QString getDate(const QString &mode, const QDate &today)
{
    if (mode == QLatin1String("DATE"))
        return today.toString(QStringLiteral("MM-dd-yyyy"));
    if (mode == QLatin1String("DAY"))
        return QString::number(today.day());
    if (mode == QLatin1String("MONTH"))
        return today.toString(QStringLiteral("MM"));
    if (mode == QLatin1String("YEAR"))
        return today.toString(QStringLiteral("yyyy"));
    return QString();
}

QString dataFolder(const QString &programFolder)
{
    return joinPath(programFolder, QStringLiteral("data"));
}

QString dayFileName(const QString &programFolder, const QDate &day)
{
    return joinPath(programFolder, QStringLiteral("data/curData") + getDate(QStringLiteral("MONTH"), day)
                                       + QLatin1Char('_') + getDate(QStringLiteral("DAY"), day)
                                       + QStringLiteral(".txt"));
}

} // namespace seatwatch
