#include "data/SampleTimeline.h"

#include "data/SampleCoverage.h"

#include <QDate>

#include <algorithm>

namespace seatwatch {

namespace {

constexpr qint64 kDay = 24 * 3600;

int digits(QStringView text, qsizetype at, int count)
{
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = at + k < text.size() ? text[at + k].unicode() : u'\0';
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "mm-dd-yyyy" (or with "/"), read by hand: QDate::fromString costs more than the whole chart
// for a long file. Invalid gives no date.
QDate readDate(QStringView text)
{
    text = text.trimmed();
    if (text.size() != 10 || text[2] != text[5] || (text[2] != u'-' && text[2] != u'/'))
        return {};
    const int m = digits(text, 0, 2), d = digits(text, 3, 2), y = digits(text, 6, 4);
    return m < 0 || d < 0 || y < 0 ? QDate() : QDate(y, m, d);
}

// Seconds into the day of the last "H:MM" or "HH:MM[:SS]" of the field (a month file's time
// field carries the day in front: "12-05 09:30"); -1 when there is none.
int readTime(QStringView text)
{
    text = text.trimmed();
    const qsizetype space = text.lastIndexOf(u' ');
    if (space >= 0)
        text = text.mid(space + 1);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || colon > 2)
        return -1;
    const int h = digits(text, 0, int(colon)), m = digits(text, colon + 1, 2);
    int s = 0;
    const qsizetype rest = colon + 3;
    if (text.size() == rest + 3 && text[rest] == u':')
        s = digits(text, rest + 1, 2);
    else if (text.size() != rest)
        return -1;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return (h * 60 + m) * 60 + s;
}

} // namespace

qint64 sampleMoment(const LicData &sample)
{
    const QDate date = readDate(sample.TDate);
    const int time = date.isValid() ? readTime(sample.TTime) : -1;
    return time < 0 ? NoMoment : date.toJulianDay() * kDay + time;
}

qint64 samplingPeriod(const QVector<qint64> &moments)
{
    // The hours figures' own rule (SampleCoverage), so a bar stands apart in the chart exactly
    // where the figures stop counting its sample's time.
    QVector<qint64> known;
    known.reserve(moments.size());
    for (qint64 m : moments)
        if (m != NoMoment)
            known.append(m);
    return medianGapOfMoments(known, 0);
}

SampleTimeline sampleTimeline(const LicTable &table)
{
    SampleTimeline line;
    const int n = int(table.size());
    QVector<qint64> moments(n, NoMoment);
    // Consecutive samples share their date text: read each distinct one once.
    QString lastDateText;
    QDate lastDate;
    qint64 firstDay = NoMoment, lastDay = NoMoment;
    for (int i = 0; i < n; ++i) {
        const LicData &d = table[i];
        if (i == 0 || d.TDate != lastDateText) {
            lastDateText = d.TDate;
            lastDate = readDate(d.TDate);
        }
        const int time = lastDate.isValid() ? readTime(d.TTime) : -1;
        if (time < 0)
            continue;
        const qint64 day = lastDate.toJulianDay();
        moments[i] = day * kDay + time;
        firstDay = firstDay == NoMoment ? day : qMin(firstDay, day);
        lastDay = lastDay == NoMoment ? day : qMax(lastDay, day);
    }
    line.spansDates = firstDay != lastDay;
    line.periodSeconds = samplingPeriod(moments);

    qint64 previous = NoMoment, previousKey = NoMoment;
    line.spanTexts.reserve(n);
    for (int i = 0; i < n; ++i) {
        const LicData &d = table[i];
        const qint64 m = moments[i];
        // A month file's time field already names the day; a day file's across midnight does not.
        const bool named = !line.spansDates || d.TTime.contains(u'-');
        line.spanTexts.append(named ? d.TTime : d.TDate.left(5) + QLatin1Char(' ') + d.TTime);
        if (m == NoMoment)
            continue;
        const qint64 key = line.spansDates ? m / kDay : m / 3600;
        if (key != previousKey) {
            const QDate date = QDate::fromJulianDay(m / kDay);
            const int hour = int(m % kDay / 3600);
            line.ticks.append(line.spansDates
                                  ? TimeTick{i, date.day(), date.toString(QStringLiteral("MM-dd"))}
                                  : TimeTick{i, hour, QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'))});
            previousKey = key;
        }
        if (previous != NoMoment && line.periodSeconds > 0 && m - previous > MaxCoveredPeriods * line.periodSeconds)
            line.breaks.append(i);
        previous = m;
    }
    return line;
}

QString chartTitle(const LicTable &table)
{
    if (table.size() < 2)
        return {};
    const QString host = QStringLiteral(" (") + table[1].LicHost + QLatin1Char(')');
    int first = -1, last = -1;
    qint64 firstDay = 0, lastDay = 0;
    for (int i = 0; i < table.size(); ++i) {
        const QDate date = readDate(table[i].TDate);
        if (!date.isValid())
            continue;
        if (first < 0 || date.toJulianDay() < firstDay)
            first = i, firstDay = date.toJulianDay();
        if (last < 0 || date.toJulianDay() > lastDay)
            last = i, lastDay = date.toJulianDay();
    }
    if (first >= 0 && firstDay != lastDay)
        return table[first].TDate + QStringLiteral(" - ") + table[last].TDate + host;
    return table[1].TDate + host;
}

} // namespace seatwatch
