#pragma once
// Invents a plausible working day of licence use for the demo, with no licence server:
// users arrive in the morning, most go to lunch around noon, and leave in the evening; on
// busy days the pool of licences runs out and latecomers wait. Each day's plan comes from
// the seed and the date alone, so one seed gives the same day every time: samples of one
// day agree with each other, and tests can rely on them. Nothing here fails.
#include "data/oxLicenseTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace seatwatch {

class UsageSimulator {
public:
    explicit UsageSimulator(quint32 seed, QString host = QStringLiteral("licsim"), int maxLicenses = 25);

    struct Snapshot {
        int maxLicenses = 0;
        QStringList users; // holding a licence, in order of arrival
        int waiting = 0;   // present but without a licence
    };

    Snapshot at(const QDateTime &when) const;

    // The licence command's report for that moment, in the command's own shape.
    QString reportAt(const QDateTime &when) const;

    QString host() const { return m_host; }

    // The fixed pool of user names the simulation draws from.
    static const QStringList &userPool();

    // The sampling grid of a working day, every 10 minutes from 07:00 to 19:00 inclusive,
    // cut after `until`.
    static QList<QTime> workingDayTimes(const QTime &until = QTime(19, 0));

    // The samples of day's working day up to until, each read from its report as a real one is
    // (empty before the day starts); false + reason should a report not read back.
    bool daySamples(const QDate &day, const QTime &until, LicTable &samples, QString *error) const;

private:
    quint32 m_seed;
    QString m_host;
    int m_maxLicenses;
};

} // namespace seatwatch
