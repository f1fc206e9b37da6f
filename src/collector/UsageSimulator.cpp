#include "collector/UsageSimulator.h"

#include "collector/ReportSample.h"

#include <QRandomGenerator>

#include <algorithm>

namespace seatwatch {

namespace {

struct Attendance {
    int user;
    int arrive, lunchStart, lunchEnd, leave; // minutes since midnight
};

// Who comes on that day and when; the order is the order of arrival.
QList<Attendance> dayPlan(quint32 seed, const QDate &day, int poolSize)
{
    const quint32 parts[] = {seed, static_cast<quint32>(day.toJulianDay()), 0x5ea7u};
    QRandomGenerator rng(parts, 3);
    const bool weekend = day.dayOfWeek() >= 6;
    const int presencePercent = weekend ? 15 : 55 + static_cast<int>(rng.bounded(40)); // a few on weekends, quiet to busy weekdays
    QList<Attendance> plan;
    for (int u = 0; u < poolSize; ++u) {
        Attendance a{};
        a.user = u;
        const bool comes = static_cast<int>(rng.bounded(100)) < presencePercent;
        a.arrive = 7 * 60 + 15 + static_cast<int>(rng.bounded(135));
        a.lunchStart = 11 * 60 + 30 + static_cast<int>(rng.bounded(105));
        a.lunchEnd = a.lunchStart + 25 + static_cast<int>(rng.bounded(45));
        if (rng.bounded(10) == 0)
            a.lunchEnd = a.lunchStart; // eats at the desk
        a.leave = 15 * 60 + 45 + static_cast<int>(rng.bounded(195));
        if (comes)
            plan.append(a);
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const Attendance &x, const Attendance &y) { return x.arrive < y.arrive; });
    return plan;
}

} // namespace

UsageSimulator::UsageSimulator(quint32 seed, QString host, int maxLicenses)
    : m_seed(seed), m_host(std::move(host)), m_maxLicenses(maxLicenses)
{
}

const QStringList &UsageSimulator::userPool()
{
    static const QStringList pool = {
        QStringLiteral("abauer"),   QStringLiteral("bchen"),    QStringLiteral("cdiaz"),
        QStringLiteral("dedwards"), QStringLiteral("efischer"), QStringLiteral("fgarcia"),
        QStringLiteral("ghansen"),  QStringLiteral("hito"),     QStringLiteral("ijansen"),
        QStringLiteral("jkowalski"), QStringLiteral("klarsen"), QStringLiteral("lmeyer"),
        QStringLiteral("mnovak"),   QStringLiteral("nolsen"),   QStringLiteral("opetrov"),
        QStringLiteral("pquinn"),   QStringLiteral("rrossi"),   QStringLiteral("ssato"),
        QStringLiteral("tthomas"),  QStringLiteral("uulrich"),  QStringLiteral("vvargas"),
        QStringLiteral("wwagner"),  QStringLiteral("xxu"),      QStringLiteral("yyamada"),
        QStringLiteral("zzimmer"),  QStringLiteral("aberg"),    QStringLiteral("bcosta"),
        QStringLiteral("cdubois"),  QStringLiteral("dernst"),   QStringLiteral("ffranke"),
        QStringLiteral("gweiss"),   QStringLiteral("hlind")};
    return pool;
}

QList<QTime> UsageSimulator::workingDayTimes(const QTime &until)
{
    QList<QTime> times;
    for (int minute = 7 * 60; minute <= 19 * 60; minute += 10) {
        const QTime t(minute / 60, minute % 60);
        if (t > until)
            break;
        times.append(t);
    }
    return times;
}

UsageSimulator::Snapshot UsageSimulator::at(const QDateTime &when) const
{
    const QDate day = when.date();
    const int minute = when.time().hour() * 60 + when.time().minute();
    // Small moment-to-moment noise: someone is in a meeting, someone's licence timed out.
    const quint32 parts[] = {m_seed, static_cast<quint32>(day.toJulianDay()), static_cast<quint32>(minute)};
    QRandomGenerator noise(parts, 3);

    Snapshot s;
    s.maxLicenses = m_maxLicenses;
    const QStringList &pool = userPool();
    for (const Attendance &a : dayPlan(m_seed, day, static_cast<int>(pool.size()))) {
        const bool away = noise.bounded(100) < 4;
        const bool present = minute >= a.arrive && minute < a.leave
            && !(minute >= a.lunchStart && minute < a.lunchEnd);
        if (!present || away)
            continue;
        if (s.users.size() < m_maxLicenses)
            s.users.append(pool[a.user]);
        else
            ++s.waiting;
    }
    return s;
}

QString UsageSimulator::reportAt(const QDateTime &when) const
{
    const Snapshot s = at(when);
    const QString since = when.date().toString(QStringLiteral("ddd MMM dd yyyy"));
    QString r;
    r += QStringLiteral("License server on host \"%1\".\n\n").arg(m_host);
    r += QStringLiteral("Maximum active users allowed: %1\n").arg(s.maxLicenses);
    r += QStringLiteral("Current active users: %1\n").arg(s.users.size());
    r += QStringLiteral("Available licenses: %1\n\n").arg(s.maxLicenses - s.users.size());
    r += QStringLiteral("ACTIVE users:\n");
    r += QStringLiteral("    User            Priority  Time-out in\n");
    for (const QString &user : s.users) {
        const QTime expires = when.time().addSecs(30 * 60);
        r += QStringLiteral("    %1 none      30 minutes (at %2)\n")
                 .arg(user, -15)
                 .arg(expires.toString(QStringLiteral("HH:mm:ss")));
    }
    r += QStringLiteral("\nLicense Usage Statistics:\n");
    r += QStringLiteral("    0 licenses revoked since %1.\n").arg(since);
    r += QStringLiteral("    %1 licenses denied since %2.\n").arg(s.waiting).arg(since);
    return r;
}

bool UsageSimulator::daySamples(const QDate &day, const QTime &until, LicTable &samples, QString *error) const
{
    samples.clear();
    for (const QTime &t : workingDayTimes(until)) {
        const QDateTime when(day, t);
        LicReport report;
        if (!parseLicReport(reportAt(when), report, error))
            return false;
        samples.append(licDataFromReport(report, when));
    }
    return true;
}

} // namespace seatwatch
