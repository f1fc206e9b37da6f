/*
 * Turns seeded day simulations into licence reports. simulatedDay and dayTotals cache SimulatedDay
 * runs by Julian day, and serverStart finds the (re)start the totals count from. at() gathers the
 * holders, waiting users, running totals and expiry for one moment, and reportAt writes them as
 * the licence command's text. daySamples reads each report on the ten-minute grid back through
 * parseLicReport, as a real one is read, so the report's wording must stay in a shape that parser
 * takes. Every draw comes from QRandomGenerator seeded from the seed, so equal inputs give equal
 * output.
 */
#include "collector/UsageSimulator.h"

#include "collector/ReportSample.h"

#include <QLocale>
#include <QRandomGenerator>

namespace seatwatch {

namespace {

// Beyond this many days back a monthly maintenance restart has always come.
constexpr int RestartSearchDays = 40;
// Once this many days are cached, the whole cache is dropped at once rather than trimmed.
constexpr int MaxCachedDays = 120;

// Minutes since midnight, with seconds dropped: 13:47:59 gives 827, the per-minute index
// SimulatedDay uses.
int minuteOf(const QDateTime &t) { return t.time().hour() * 60 + t.time().minute(); }

} // namespace

UsageSimulator::UsageSimulator(quint32 seed, QString host, int maxLicenses)
    : m_seed(seed), m_host(std::move(host)), m_maxLicenses(maxLicenses)
{
}

// SimulatedDay stores users as their index into this list and draws per pool member, so the size
// and order must stay fixed for days to come out the same.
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
    // The full grid has 73 times; with until 12:05 it stops after 12:00, and an until before 07:00
    // gives none.
    for (int minute = 7 * 60; minute <= 19 * 60; minute += 10) {
        const QTime t(minute / 60, minute % 60);
        if (t > until)
            break;
        times.append(t);
    }
    return times;
}

const SimulatedDay &UsageSimulator::simulatedDay(const QDate &day) const
{
    auto found = m_days.constFind(day.toJulianDay());
    if (found != m_days.cend())
        return **found;
    // The returned reference points into the cache, so it lasts only until a later call finds the
    // cache full and clears it.
    if (m_days.size() >= MaxCachedDays)
        m_days.clear();
    auto simulated = std::make_shared<const SimulatedDay>(m_seed, day, static_cast<int>(userPool().size()),
                                                          m_maxLicenses);
    m_days.insert(day.toJulianDay(), simulated);
    return *simulated;
}

QPair<qint64, qint64> UsageSimulator::dayTotals(const QDate &day) const
{
    auto found = m_dayTotals.constFind(day.toJulianDay());
    if (found != m_dayTotals.cend())
        return *found;
    // countsOnly keeps no per-minute holders, and [0, 1440) covers the whole day; this cache is
    // never cleared.
    const SimulatedDay counts(m_seed, day, static_cast<int>(userPool().size()), m_maxLicenses, true);
    const QPair<qint64, qint64> totals(counts.denials(0, 24 * 60), counts.revocations(0, 24 * 60));
    m_dayTotals.insert(day.toJulianDay(), totals);
    return totals;
}

QDateTime UsageSimulator::restartOn(const QDate &day) const
{
    // The third part differs from SimulatedDay's, so restarts draw from a stream of their own for
    // the same seed and day.
    const quint32 parts[] = {m_seed, static_cast<quint32>(day.toJulianDay()), 0xc4a5u};
    QRandomGenerator rng(parts, 3);
    // Monday to Friday, one day in 25: the server comes back between 08:00 and 17:59.
    if (day.dayOfWeek() <= 5 && rng.bounded(25) == 0) // a crash, brought back up at once
        return QDateTime(day, QTime(8, 0).addSecs(60 * static_cast<int>(rng.bounded(600))));
    if (day.dayOfWeek() == 7 && day.day() <= 7) // maintenance, first Sunday of the month
        return QDateTime(day, QTime(6, 0));
    return QDateTime();
}

QDateTime UsageSimulator::serverStart(const QDateTime &when) const
{
    // A kept first start later than when is ignored, as if none were kept.
    QDateTime start = m_firstStart.isValid() && m_firstStart <= when ? m_firstStart : QDateTime();
    for (int back = 0; back <= RestartSearchDays; ++back) {
        const QDate day = when.date().addDays(-back);
        // A day before the first start cannot hold the restart in effect, so the search ends
        // there.
        if (start.isValid() && day < start.date())
            break;
        const QDateTime restart = restartOn(day);
        // A restart later on when's own day is passed over. Example: at Tuesday 09:00, Sunday
        // 06:00 maintenance is found two days back; a first start on Monday 07:00 is later and
        // wins.
        if (restart.isValid() && restart <= when)
            return start.isValid() && start > restart ? start : restart;
    }
    // With no restart within 40 days and no first start, the start is taken as 06:00 forty days
    // back.
    return start.isValid() ? start : QDateTime(when.date().addDays(-RestartSearchDays), QTime(6, 0));
}

UsageSimulator::Snapshot UsageSimulator::at(const QDateTime &when) const
{
    Snapshot s;
    s.maxLicenses = m_maxLicenses;
    const SimulatedDay &today = simulatedDay(when.date());
    const int minute = minuteOf(when);
    const QStringList &pool = userPool();
    for (const char user : today.holders(minute))
        s.users.append(pool[static_cast<quint8>(user)]);
    s.waiting = today.waiting(minute);
    s.since = serverStart(when);
    // Example: since Sunday 06:00 and when Tuesday 09:30, Sunday counts minutes 360 to 1440,
    // Monday adds its cached whole-day totals, and Tuesday counts 0 to 571; when both fall on one
    // day, the span runs from since's minute to this one.
    for (QDate day = s.since.date(); day <= when.date(); day = day.addDays(1)) {
        if (day != s.since.date() && day != when.date()) {
            const QPair<qint64, qint64> whole = dayTotals(day);
            s.denied += whole.first;
            s.revoked += whole.second;
            continue;
        }
        const int from = day == s.since.date() ? minuteOf(s.since) : 0;
        // minute + 1 takes in the current minute, since denials and revocations count [from, to).
        const int to = day == when.date() ? minute + 1 : 24 * 60;
        const SimulatedDay &d = simulatedDay(day);
        s.denied += d.denials(from, to);
        s.revoked += d.revocations(from, to);
    }
    // Licences renewed once a year, at the end of a month the seed picks.
    const int renewalMonth = 1 + static_cast<int>(m_seed % 12);
    QDate expiry(when.date().year(), renewalMonth, 1);
    expiry = expiry.addDays(expiry.daysInMonth() - 1);
    if (expiry < when.date())
        expiry = QDate(expiry.year() + 1, renewalMonth, 1).addMonths(1).addDays(-1);
    s.expires = expiry;
    return s;
}

QString UsageSimulator::reportAt(const QDateTime &when) const
{
    const Snapshot s = at(when);
    // The C locale keeps the day and month names in English whatever the system's locale is.
    const QLocale c = QLocale::c();
    const QString since = c.toString(s.since, QStringLiteral("ddd MMM dd yyyy HH:mm:ss"));
    // With 25 licences there is a row of 20 with the expiry and a row of 5 without one.
    const int extension = s.maxLicenses / 5; // a few seats bought later, without an end date
    // Seeded with the seed alone, so each report repeats the same passwords in the same order.
    QRandomGenerator passwords(m_seed);
    QString r;
    r += QStringLiteral("License server on host \"%1\".\n\n").arg(m_host);
    r += QStringLiteral("LICENSES:\n    Max-Users  Expires    Password [status]\n");
    const auto password = [&passwords] {
        return QStringLiteral("%1.%2.02")
            .arg(passwords.generate(), 8, 16, QLatin1Char('0'))
            .arg(passwords.generate(), 8, 16, QLatin1Char('0'));
    };
    r += QStringLiteral("    %1     %2 %3 [Valid]\n")
             .arg(s.maxLicenses - extension, 6)
             .arg(s.expires.toString(QStringLiteral("MM/dd/yyyy")), password());
    if (extension > 0)
        r += QStringLiteral("    %1     none       %2 [Valid]\n").arg(extension, 6).arg(password());
    r += QStringLiteral("\nMaximum active users allowed: %1\n").arg(s.maxLicenses);
    r += QStringLiteral("Current active users: %1\n").arg(s.users.size());
    r += QStringLiteral("Available licenses: %1\n\n").arg(s.maxLicenses - s.users.size());
    r += QStringLiteral("ACTIVE users:\n");
    r += QStringLiteral("    User            Priority  Time-out in\n");
    for (const QString &user : s.users) {
        // Every holder times out 30 minutes after the report's moment.
        const QTime expires = when.time().addSecs(30 * 60);
        r += QStringLiteral("    %1 none      30 minutes (at %2)\n")
                 .arg(user, -15)
                 .arg(expires.toString(QStringLiteral("HH:mm:ss")));
    }
    r += QStringLiteral("\nLicense Usage Statistics:\n");
    r += QStringLiteral("    Running since %1.\n").arg(since);
    r += QStringLiteral("    %1 licenses revoked since %2.\n").arg(s.revoked).arg(since);
    r += QStringLiteral("    %1 licenses denied since %2.\n").arg(s.denied).arg(since);
    return r;
}

bool UsageSimulator::daySamples(const QDate &day, const QTime &until, LicTable &samples, QString *error,
                                QList<LicReport> *reports) const
{
    samples.clear();
    if (reports)
        reports->clear();
    // The first report that does not read back ends the loop and leaves the samples gathered so
    // far in place.
    for (const QTime &t : workingDayTimes(until)) {
        const QDateTime when(day, t);
        LicReport report;
        if (!parseLicReport(reportAt(when), report, error))
            return false;
        samples.append(licDataFromReport(report, when));
        if (reports)
            reports->append(report);
    }
    return true;
}

} // namespace seatwatch
