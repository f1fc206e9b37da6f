/*
 * Reads and writes the archive's naive times as fixed-width text by hand. archiveTime checks the
 * separators of a 16- or 19-character text and reads its digit runs through decimalDigits.
 * archiveTimeText and archiveDayText write digits straight into a preallocated string, and fall
 * back to Qt's formatting for years outside four digits.
 */
#include "archive/ArchiveTypes.h"

#include <QTimeZone>

namespace seatwatch {

QDateTime naiveTime(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::UTC);
}

// Builds the value left to right, so "0912" read from 0 with n 4 gives 0, 9, 91, 912. A negative
// from, or a run past the end, gives -1 before any character is read.
int decimalDigits(QStringView t, int from, int n)
{
    if (from < 0 || from + n > t.size())
        return -1;
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// Read for every row of a query, so by hand: the format parser costs far more than the query.
QDateTime archiveTime(const QString &text)
{
    const QString t = text.trimmed();
    if ((t.size() != 19 && t.size() != 16) || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')
        || (t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')) || t.at(13) != QLatin1Char(':')
        || (t.size() == 19 && t.at(16) != QLatin1Char(':')))
        return {};
    const QDate day(decimalDigits(t, 0, 4), decimalDigits(t, 5, 2), decimalDigits(t, 8, 2));
    const int seconds = t.size() == 19 ? decimalDigits(t, 17, 2) : 0;
    const QTime time(decimalDigits(t, 11, 2), decimalDigits(t, 14, 2), seconds);
    // A failed digit run gives -1, which makes the month, hour, minute or second invalid. QDate
    // takes year -1 as valid, though, so the year is checked on its own.
    if (!day.isValid() || !time.isValid() || decimalDigits(t, 0, 4) < 0)
        return {};
    return naiveTime(day, time);
}

namespace {

// Digits written by hand: the archive writes a text per sample, and QDateTime::toString's
// format parsing took a tenth of an import.
void putDigits(QChar *out, int value, int n)
{
    for (int i = n - 1; i >= 0; --i, value /= 10)
        out[i] = QLatin1Char(char('0' + value % 10));
}

QString dayTextOf(const QDate &day, qsizetype size)
{
    // Filled with blanks so that in a 19-character time, position 10 is already the separator
    // between date and time.
    QString text(size, QLatin1Char(' '));
    QChar *out = text.data();
    putDigits(out, day.year(), 4);
    out[4] = out[7] = QLatin1Char('-');
    putDigits(out + 5, day.month(), 2);
    putDigits(out + 8, day.day(), 2);
    return text;
}

bool fourDigitYear(const QDate &day)
{
    return day.isValid() && day.year() >= 1000 && day.year() <= 9999;
}

} // namespace

QString archiveTimeText(const QDateTime &time)
{
    // putDigits writes exactly n digits, so only years that fill four of them take the
    // hand-written path.
    if (!fourDigitYear(time.date()))
        return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString text = dayTextOf(time.date(), 19);
    QChar *out = text.data();
    const QTime t = time.time();
    putDigits(out + 11, t.hour(), 2);
    out[13] = out[16] = QLatin1Char(':');
    putDigits(out + 14, t.minute(), 2);
    putDigits(out + 17, t.second(), 2);
    return text;
}

QString archiveDayText(const QDate &day)
{
    return fourDigitYear(day) ? dayTextOf(day, 10) : day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace seatwatch
