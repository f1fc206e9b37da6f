/*
 * Parses licence-report date texts by splitting them on blanks and letting takeDate consume the
 * date's tokens; what is left decides the result: readReportDate allows no leftover token, and
 * readReportDateTime allows one, which must be a time of day. Numeric forms are tried first, then
 * the month-name form with an optional weekday. The helpers signal failure with -1, 0 or an
 * invalid QDate or QTime, never with an error.
 */
#include "collector/ReportDate.h"

#include <QList>
#include <QString>
#include <QTime>

namespace seatwatch {

namespace {

// Matches the full name or exactly its first three letters, ignoring case: "sep" and "SEPTEMBER"
// give 8, while "Sept" gives -1.
int nameIndex(QStringView name, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        const QLatin1String full(names[i]);
        if (name.compare(full, Qt::CaseInsensitive) == 0 || name.compare(full.left(3), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int monthNumber(QStringView name)
{
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The zero-based index plus one: 1 to 12, or 0 for an unknown name.
    return nameIndex(name, months, 12) + 1;
}

bool isWeekday(QStringView name)
{
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return nameIndex(name, days, 7) >= 0;
}

// Accepts only ASCII digits, between minDigits and maxDigits of them, and gives -1 otherwise; with
// at most four digits the sum cannot overflow.
int number(QStringView t, int minDigits, int maxDigits)
{
    if (t.size() < minDigits || t.size() > maxDigits)
        return -1;
    int n = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

QDate numericDate(QStringView t)
{
    const QList<QStringView> slash = t.split(QLatin1Char('/'));
    // Slash form is month/day/year and dash form is year-month-day, so 3/5/2024 and 2024-03-05
    // both give 5 March 2024; QDate makes a day that does not exist, such as 02/30/2024, invalid.
    if (slash.size() == 3) {
        const int m = number(slash[0], 1, 2), d = number(slash[1], 1, 2), y = number(slash[2], 4, 4);
        return m < 0 || d < 0 || y < 0 ? QDate() : QDate(y, m, d);
    }
    const QList<QStringView> dash = t.split(QLatin1Char('-'));
    if (dash.size() == 3) {
        const int y = number(dash[0], 4, 4), m = number(dash[1], 1, 2), d = number(dash[2], 1, 2);
        return m < 0 || d < 0 || y < 0 ? QDate() : QDate(y, m, d);
    }
    return QDate();
}

QTime timeOfDay(QStringView t)
{
    const QList<QStringView> parts = t.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    // Hours take one or two digits, minutes and seconds exactly two; QTime then rejects values
    // such as 24:00 or 09:61.
    const int h = number(parts[0], 1, 2), m = number(parts[1], 2, 2);
    const int s = parts.size() == 3 ? number(parts[2], 2, 2) : 0;
    return h < 0 || m < 0 || s < 0 ? QTime() : QTime(h, m, s);
}

// Reads the date from the tokens and removes them; the tokens left are not part of it.
QDate takeDate(QList<QStringView> &tokens)
{
    if (tokens.isEmpty())
        return QDate();
    QDate date = numericDate(tokens.front());
    if (date.isValid()) {
        tokens.removeFirst();
        return date;
    }
    // Works on a copy, so a failed month-name parse leaves the caller's tokens whole.
    QList<QStringView> t = tokens;
    if (isWeekday(t.front().endsWith(QLatin1Char(',')) ? t.front().chopped(1) : t.front()))
        t.removeFirst();
    if (t.size() < 3)
        return QDate();
    const int month = monthNumber(t[0]);
    QStringView dayText = t[1];
    if (dayText.endsWith(QLatin1Char(',')))
        dayText.chop(1);
    const int day = number(dayText, 1, 2);
    // A time of day may stand between the day and the year, as the C library writes it.
    const int yearAt = timeOfDay(t[2]).isValid() && t.size() > 3 ? 3 : 2;
    const int year = number(t[yearAt], 4, 4);
    if (month == 0 || day < 0 || year < 0)
        return QDate();
    date = QDate(year, month, day);
    if (!date.isValid())
        return date;
    // A time found between day and year is put back as the only remaining token, so "Mar 5 09:30
    // 2024" and "Mar 5 2024 09:30" both leave just 09:30.
    QStringView time = yearAt == 3 ? t[2] : QStringView();
    t.remove(0, yearAt + 1);
    if (!time.isNull())
        t.prepend(time);
    tokens = t;
    return date;
}

} // namespace

QDate readReportDate(QStringView text)
{
    QList<QStringView> tokens = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDate date = takeDate(tokens);
    // Any leftover token, even a valid time, makes the whole text invalid.
    return tokens.isEmpty() ? date : QDate();
}

QDateTime readReportDateTime(QStringView text, bool *timeGiven)
{
    if (timeGiven)
        *timeGiven = false;
    QList<QStringView> tokens = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDate date = takeDate(tokens);
    // More than one leftover token cannot be a single time of day.
    if (!date.isValid() || tokens.size() > 1)
        return QDateTime();
    if (tokens.isEmpty())
        return QDateTime(date, QTime(0, 0));
    const QTime time = timeOfDay(tokens.front());
    if (!time.isValid())
        return QDateTime();
    if (timeGiven)
        *timeGiven = true;
    return QDateTime(date, time);
}

} // namespace seatwatch
