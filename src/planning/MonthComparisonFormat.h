#pragma once
// The monthly report's month-by-month comparison (CapacitySection::lastMonths) in each of the
// report's formats, and the page's "How to read this". A month without samples has empty
// cells (null in JSON, "-" where a person reads it); denials that were not known are empty too.
// Pure formatting; nothing fails.
#include "planning/CapacityReport.h"

#include <QStringList>

namespace seatwatch {

class MonthComparisonFormat {
public:
    // Month, pool size, peak demand, hours short, denied, suggestion (">=26" for a lower bound).
    static QStringList cells(const MonthFigures &month);
    // "size 25, peak demand 29, short 0.3 h, denied 4, suggested >=29", or "no samples".
    static QString text(const MonthFigures &month);
    // A JSON array of one object per month, oldest first.
    static QString json(const QVector<MonthFigures> &months);
    // One CSV cell's text: the cells joined by ":" per month, months joined by blanks.
    static QString csvCell(const QVector<MonthFigures> &months);
    static QString htmlTable(const QVector<MonthFigures> &months);
    static QString howToRead();
};

} // namespace seatwatch
