/*
 * Turns a date into the texts used for file names and date arguments: getDate maps a selector word
 * to a DatePart and datePart formats the injected day.
 */
#include "data/DayFile.h"

#include "util/FileSystem.h"

namespace seatwatch {

QString datePart(DatePart part, const QDate &day)
{
    switch (part) {
    case DatePart::Date:
        return day.toString(QStringLiteral("MM-dd-yyyy"));
    case DatePart::Day:
        // Day has no leading zero, so the 5th gives "5", while Month gives "05".
        return QString::number(day.day());
    case DatePart::Month:
        return day.toString(QStringLiteral("MM"));
    case DatePart::Year:
        return day.toString(QStringLiteral("yyyy"));
    }
    return QString();
}

QString getDate(const QString &mode, const QDate &today)
{
    static const struct {
        const char *mode;
        DatePart part;
    } modes[] = {{"DATE", DatePart::Date}, {"DAY", DatePart::Day}, {"MONTH", DatePart::Month}, {"YEAR", DatePart::Year}};
    for (const auto &m : modes)
        if (mode == QLatin1String(m.mode))
            return datePart(m.part, today);
    return QString();
}

} // namespace seatwatch
