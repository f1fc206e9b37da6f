#pragma once
// The date texts that name the day and month files (ProgramFolder spells their paths) and the
// collector's date arguments. Pure functions of the date handed in: callers inject "today".
#include <QDate>
#include <QString>

namespace seatwatch {

enum class DatePart { Date, Day, Month, Year };

// Date mm-dd-yyyy, Day d, Month mm, Year yyyy.
QString datePart(DatePart part, const QDate &day);

// The same by its selector text "DATE", "DAY", "MONTH", "YEAR"; any other (case matters) gives "".
QString getDate(const QString &mode, const QDate &today);

} // namespace seatwatch
