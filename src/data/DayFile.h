#pragma once
// Where the samples of a day lie below the program's folder, and the date texts that name them.
// Pure functions of the date handed in: callers inject "today" so tests can pick any day.
#include <QDate>
#include <QString>

namespace seatwatch {

enum class DatePart { Date, Day, Month, Year };

// Date mm-dd-yyyy, Day d, Month mm, Year yyyy.
QString datePart(DatePart part, const QDate &day);

// The same by its selector text "DATE", "DAY", "MONTH", "YEAR"; any other (case matters) gives "".
QString getDate(const QString &mode, const QDate &today);

// <programFolder>/data
QString dataFolder(const QString &programFolder);

// <programFolder>/data/curData<MM>_<d>.txt, with the platform's separators.
QString dayFileName(const QString &programFolder, const QDate &day);

} // namespace seatwatch
