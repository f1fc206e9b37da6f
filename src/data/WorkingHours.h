#pragma once
// Working hours, getLicData.conf's work_hours= ("07:00-19:00", Monday to Friday), and the filter
// every planning figure takes: a sample's covered time counts only where it lies inside them.
// Parsing fails with false plus a reason quoting the bad text and leaves the value untouched;
// the rest are pure functions on naive (Qt::UTC) times and cannot fail.
#include <QDateTime>
#include <QString>

#include <algorithm>

namespace seatwatch {

class WorkingHours {
public:
    WorkingHours() = default; // 07:00-19:00

    // "HH:MM-HH:MM", start before end, "24:00" allowed as the end; blanks around the parts ignored.
    static bool parse(const QString &text, WorkingHours &hours, QString *reason);

    int startMinute() const { return m_start; }
    int endMinute() const { return m_end; }
    QString text() const; // "07:00-19:00"

    // Whether the minute of time lies inside working hours (a weekday, start <= time < end).
    bool contains(const QDateTime &time) const { return containsSecs(time.toSecsSinceEpoch()); }
    // The seconds of [from, from + secs) that lie inside working hours.
    qint64 secsWithin(const QDateTime &from, qint64 secs) const { return secsWithin(from.toSecsSinceEpoch(), secs); }
    // The same on naive seconds since 1970-01-01 00:00 (what QDateTime's Qt::UTC time counts), in
    // plain arithmetic: the planning figures ask this for millions of samples.
    bool containsSecs(qint64 naiveSecs) const;
    qint64 secsWithin(qint64 fromNaiveSecs, qint64 secs) const;

    bool operator==(const WorkingHours &o) const { return m_start == o.m_start && m_end == o.m_end; }

private:
    int m_start = 7 * 60;
    int m_end = 19 * 60;
};

// The filter the planning figures take: every hour counts, or working hours only.
struct HoursFilter {
    bool workingHoursOnly = false;
    WorkingHours hours;

    bool contains(const QDateTime &time) const { return !workingHoursOnly || hours.contains(time); }
    bool containsSecs(qint64 naiveSecs) const { return !workingHoursOnly || hours.containsSecs(naiveSecs); }
    qint64 secsWithin(const QDateTime &from, qint64 secs) const { return secsWithin(from.toSecsSinceEpoch(), secs); }
    qint64 secsWithin(qint64 fromNaiveSecs, qint64 secs) const
    {
        return workingHoursOnly ? hours.secsWithin(fromNaiveSecs, secs) : std::max<qint64>(0, secs);
    }
    // Whether every clock hour lies wholly inside or wholly outside: figures kept per hour then
    // filter exactly by keeping or dropping whole hours.
    bool keepsWholeHours() const
    {
        return !workingHoursOnly || (hours.startMinute() % 60 == 0 && hours.endMinute() % 60 == 0);
    }
};

} // namespace seatwatch
