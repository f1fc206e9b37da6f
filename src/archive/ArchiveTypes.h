#pragma once
// Plain values the archive stores and answers with. Times are naive wall-clock times (the
// day file's date and minute), carried in QDateTime as UTC (Qt::UTC) so that no daylight-saving
// rule ever shifts or drops a minute.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace seatwatch {

struct ArchiveSample {
    QString host;
    QDateTime takenAt; // whole minutes
    int maxLicences = 0;
    int inUse = 0;
    int available = 0;
    QString users; // blank-separated, as in the day file

    bool operator==(const ArchiveSample &o) const
    {
        return host == o.host && takenAt == o.takenAt && maxLicences == o.maxLicences && inUse == o.inUse
            && available == o.available && users == o.users;
    }
};

enum class Granularity { EachSample, HourlyPeak, DailyPeak };

// One point of a usage series: a sample, or the peak of an hour or a day.
struct UsagePoint {
    QDateTime start;     // the sample's minute, or the start of its hour or day
    int inUse = 0;       // the peak within the period
    int maxLicences = 0; // the ceiling: the highest number of licences offered in the period
    int minAvailable = 0;

    bool exhausted() const { return minAvailable <= 0; }
    bool operator==(const UsagePoint &o) const
    {
        return start == o.start && inUse == o.inUse && maxLicences == o.maxLicences && minAvailable == o.minAvailable;
    }
};

// What the archive keeps per host and day so that views over months need no sample rows.
struct DailyRollup {
    QDate day;
    int samples = 0;
    qint64 sumInUse = 0;
    int peakInUse = 0;
    QDateTime peakAt; // the first sample that reached the peak
    int maxLicences = 0;
    int minAvailable = 0;
    quint32 exhaustedHours = 0; // bit h set: some sample in hour h had no licence free
    QStringList users;          // distinct, sorted

    bool operator==(const DailyRollup &o) const
    {
        return day == o.day && samples == o.samples && sumInUse == o.sumInUse && peakInUse == o.peakInUse
            && peakAt == o.peakAt && maxLicences == o.maxLicences && minAvailable == o.minAvailable
            && exhaustedHours == o.exhaustedHours && users == o.users;
    }
};

struct UsageSummary {
    int samples = 0;
    int peak = 0;
    QDateTime peakAt; // invalid when there are no samples
    double averageInUse = 0;
    int dailyPeakP95 = 0;
    int hoursExhausted = 0; // hours in which some sample had no licence free
    int distinctUsers = 0;
};

// A naive date and time from "yyyy-MM-dd HH:mm:ss" (a "T" instead of the blank is taken too);
// invalid when the text is not one.
QDateTime archiveTime(const QString &text);
// The n digits at from as a number; -1 when one of them is no digit or they run past the end.
int decimalDigits(QStringView text, int from, int n);
// The form the archive stores: "yyyy-MM-dd HH:mm:ss".
QString archiveTimeText(const QDateTime &time);
QString archiveDayText(const QDate &day);
// A date and minute as a Qt::UTC QDateTime, the archive's naive time.
QDateTime naiveTime(const QDate &day, const QTime &time);

} // namespace seatwatch
