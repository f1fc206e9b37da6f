#pragma once
// Invents a plausible licence server for the demo: each day's use comes from SimulatedDay
// (sessions of hours, lunch, meetings; on busy days latecomers are refused and try again),
// and the report tells the truth about it: the refusals and revocations are running totals
// since the server's last start, which is the first start kept in the program folder or a
// later restart (monthly maintenance on the first Sunday at 06:00, a rare crash on a weekday),
// and its LICENSES table names an expiry date. Everything comes from the seed, the dates and
// the first start, so every run agrees with the others and tests can rely on it. Nothing here fails.
#include "collector/SimulatedDay.h"
#include "data/oxLicenseTypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

namespace seatwatch {

struct LicReport;

class UsageSimulator {
public:
    explicit UsageSimulator(quint32 seed, QString host = QStringLiteral("licsim"), int maxLicenses = 25);

    // The simulated server's first start (kept in the program folder, so successive runs
    // continue its totals). Unset: the totals count from the last restart only.
    void setFirstStart(const QDateTime &start) { m_firstStart = start; }

    struct Snapshot {
        int maxLicenses = 0;
        QStringList users; // holding a licence, in the order they got it
        int waiting = 0;   // wanting one and refused so far
        QDateTime since;   // the server's last (re)start
        qint64 denied = 0; // refusals since then, this minute's included
        qint64 revoked = 0;
        QDate expires;     // the earliest expiry of the licence rows
    };

    Snapshot at(const QDateTime &when) const;

    // The licence command's report for that moment, in the command's own shape.
    QString reportAt(const QDateTime &when) const;

    // The (re)start in effect at when.
    QDateTime serverStart(const QDateTime &when) const;

    QString host() const { return m_host; }

    // The fixed pool of user names the simulation draws from.
    static const QStringList &userPool();

    // The sampling grid of a working day, every 10 minutes from 07:00 to 19:00 inclusive,
    // cut after `until`.
    static QList<QTime> workingDayTimes(const QTime &until = QTime(19, 0));

    // The samples of day's working day up to until, each read from its report as a real one is
    // (empty before the day starts), and those reports when asked; false + reason should a
    // report not read back.
    bool daySamples(const QDate &day, const QTime &until, LicTable &samples, QString *error,
                    QList<LicReport> *reports = nullptr) const;

private:
    const SimulatedDay &simulatedDay(const QDate &day) const;
    // A whole day's refusals and revocations.
    QPair<qint64, qint64> dayTotals(const QDate &day) const;
    QDateTime restartOn(const QDate &day) const; // invalid: none that day

    quint32 m_seed;
    QString m_host;
    int m_maxLicenses;
    QDateTime m_firstStart;
    mutable QHash<qint64, std::shared_ptr<const SimulatedDay>> m_days; // days already simulated
    mutable QHash<qint64, QPair<qint64, qint64>> m_dayTotals;
};

} // namespace seatwatch
