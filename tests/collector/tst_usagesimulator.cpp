#include "collector/LicReportParser.h"
#include "collector/UsageSimulator.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace seatwatch;

class TestUsageSimulator : public QObject {
    Q_OBJECT
private slots:
    void sameSeedSameDay();
    void samplesAreConsistent();
    void workingDayHasItsShape();
    void samplingGrid();
    void totalsRunSinceTheServerStart();
    void restartsResetTheTotals();
    void firstStartIsKept();
    void sessionsLastHours();
    void licenceTableHasAnExpiry();
};

namespace {

QList<QDate> weekdays(int count)
{
    QList<QDate> days;
    for (QDate d(2026, 3, 2); days.size() < count; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            days.append(d);
    }
    return days;
}

} // namespace

void TestUsageSimulator::sameSeedSameDay()
{
    const UsageSimulator a(42), b(42), other(43);
    bool differs = false;
    for (const QTime &t : UsageSimulator::workingDayTimes()) {
        const QDateTime when(QDate(2026, 12, 7), t);
        QCOMPARE(a.reportAt(when), b.reportAt(when));
        differs = differs || a.at(when).users != other.at(when).users;
    }
    QVERIFY(differs);
}

void TestUsageSimulator::samplesAreConsistent()
{
    const UsageSimulator sim(7, QStringLiteral("demo-host"));
    const QSet<QString> pool(UsageSimulator::userPool().begin(), UsageSimulator::userPool().end());
    for (const QDate &day : weekdays(5)) {
        for (const QTime &t : UsageSimulator::workingDayTimes()) {
            const QDateTime when(day, t);
            const UsageSimulator::Snapshot s = sim.at(when);
            LicReport report;
            QString error;
            QVERIFY2(parseLicReport(sim.reportAt(when), report, &error), qPrintable(error));
            QCOMPARE(report.host, QStringLiteral("demo-host"));
            QCOMPARE(int(report.maxLicenses), 25);
            QCOMPARE(int(report.currentUsers), s.users.size());
            QCOMPARE(report.currentUsers + report.availableLicenses, 25);
            QCOMPARE(report.users, s.users);
            QVERIFY(s.users.size() <= 25);
            QVERIFY(s.waiting == 0 || s.users.size() == 25); // nobody waits while a licence is free
            for (const QString &u : s.users)
                QVERIFY(pool.contains(u));
            QCOMPARE(QSet<QString>(s.users.begin(), s.users.end()).size(), s.users.size());
        }
    }
}

void TestUsageSimulator::workingDayHasItsShape()
{
    const UsageSimulator sim(1);
    const QList<QDate> days = weekdays(40);
    auto total = [&](const QTime &t) {
        int sum = 0;
        for (const QDate &d : days)
            sum += sim.at(QDateTime(d, t)).users.size();
        return sum;
    };
    QCOMPARE(total(QTime(6, 30)), 0);
    QCOMPARE(total(QTime(19, 30)), 0);
    QVERIFY(total(QTime(7, 30)) < total(QTime(8, 30)));  // arrivals
    QVERIFY(total(QTime(8, 30)) < total(QTime(10, 30)));
    QVERIFY(total(QTime(12, 30)) < total(QTime(10, 30))); // lunch dip
    QVERIFY(total(QTime(12, 30)) < total(QTime(14, 30)));
    QVERIFY(total(QTime(18, 30)) < total(QTime(16, 30))); // departures

    int daysFull = 0;
    for (const QDate &d : days) {
        int peak = 0;
        for (const QTime &t : UsageSimulator::workingDayTimes())
            peak = qMax(peak, int(sim.at(QDateTime(d, t)).users.size()));
        daysFull += peak == 25;
    }
    QVERIFY2(daysFull > 0 && daysFull < days.size(), qPrintable(QString::number(daysFull)));

    int weekendTotal = 0;
    for (QDate d(2026, 3, 7); d < QDate(2026, 4, 30); d = d.addDays(7))
        weekendTotal += sim.at(QDateTime(d, QTime(10, 30))).users.size();
    QVERIFY(weekendTotal * 10 < total(QTime(10, 30))); // weekends are quiet
}

void TestUsageSimulator::samplingGrid()
{
    const QList<QTime> all = UsageSimulator::workingDayTimes();
    QCOMPARE(all.size(), 73);
    QCOMPARE(all.front(), QTime(7, 0));
    QCOMPARE(all.back(), QTime(19, 0));
    const QList<QTime> morning = UsageSimulator::workingDayTimes(QTime(9, 5));
    QCOMPARE(morning.size(), 13);
    QCOMPARE(morning.back(), QTime(9, 0));
    QVERIFY(UsageSimulator::workingDayTimes(QTime(6, 59)).isEmpty());
}

namespace {

LicReport readReport(const UsageSimulator &sim, const QDateTime &when)
{
    LicReport report;
    QString error;
    if (!parseLicReport(sim.reportAt(when), report, &error))
        qWarning("%s", qPrintable(error));
    return report;
}

} // namespace

// The denied figure is a running total of refusals, not the number waiting now: it never goes
// down while the server runs, grows only while someone waits, and every waiting user has been
// refused at least once.
void TestUsageSimulator::totalsRunSinceTheServerStart()
{
    const UsageSimulator sim(1);
    int busyDays = 0;
    const QList<QDate> days = weekdays(8);
    for (const QDate &day : days) {
        LicReport previous = readReport(sim, QDateTime(day, QTime(6, 59)));
        bool anyWaiting = false;
        for (int minute = 7 * 60; minute <= 19 * 60; ++minute) {
            const QDateTime when(day, QTime(minute / 60, minute % 60));
            const LicReport report = readReport(sim, when);
            const UsageSimulator::Snapshot s = sim.at(when);
            QVERIFY(report.deniedTotal && report.revokedTotal);
            QCOMPARE(*report.deniedTotal, s.denied);
            QCOMPARE(*report.revokedTotal, s.revoked);
            QCOMPARE(report.countingSince, s.since);
            QVERIFY(report.skipped.isEmpty());
            if (report.countingSince == previous.countingSince) {
                QVERIFY(*report.deniedTotal >= *previous.deniedTotal);
                QVERIFY(*report.revokedTotal >= *previous.revokedTotal);
                if (s.waiting == 0 && sim.at(when.addSecs(-60)).waiting == 0)
                    QCOMPARE(*report.deniedTotal, *previous.deniedTotal);
                if (s.waiting > 0 && report.countingSince < when.addSecs(-60))
                    QVERIFY(*report.deniedTotal > 0);
            }
            anyWaiting = anyWaiting || s.waiting > 0;
            previous = report;
        }
        busyDays += anyWaiting;
    }
    QVERIFY2(busyDays > 0 && busyDays < days.size(), qPrintable(QString::number(busyDays)));
}

// A restart starts the totals from zero and names its own since time; between restarts the
// totals run on from one day to the next.
void TestUsageSimulator::restartsResetTheTotals()
{
    const UsageSimulator sim(1);
    // 5 April 2026 is the first Sunday of April: maintenance at 06:00.
    const QDateTime maintenance(QDate(2026, 4, 5), QTime(6, 0));
    QCOMPARE(sim.serverStart(maintenance.addSecs(-60)) < maintenance, true);
    QCOMPARE(sim.serverStart(maintenance), maintenance);
    const UsageSimulator::Snapshot saturday = sim.at(QDateTime(QDate(2026, 4, 4), QTime(23, 0)));
    const UsageSimulator::Snapshot sunday = sim.at(QDateTime(QDate(2026, 4, 5), QTime(6, 30)));
    QCOMPARE(sunday.since, maintenance);
    QCOMPARE(sunday.denied, 0);
    QVERIFY(saturday.since < maintenance);

    // Later days add their refusals to the running total, unless a crash restarted the server.
    qint64 denied = 0;
    int crashes = 0;
    QDateTime since = maintenance;
    for (QDate day(2026, 4, 6); day < QDate(2026, 5, 3); day = day.addDays(1)) {
        const UsageSimulator::Snapshot evening = sim.at(QDateTime(day, QTime(23, 0)));
        if (evening.since != since) {
            QVERIFY(evening.since > since);
            QCOMPARE(evening.since.date(), day);
            ++crashes;
            since = evening.since;
            QVERIFY(evening.denied <= denied + 200);
        } else {
            QVERIFY(evening.denied >= denied);
        }
        denied = evening.denied;
    }
    QVERIFY2(denied > 0, "a month without a refusal");
    QVERIFY(crashes <= 4);
    // A crash on a weekday: the totals start again from the minute the server came back.
    QDateTime crash;
    for (QDate day(2026, 1, 1); !crash.isValid() && day < QDate(2027, 1, 1); day = day.addDays(1)) {
        const QDateTime start = sim.serverStart(QDateTime(day, QTime(23, 0)));
        if (start.date() == day && start.time() != QTime(6, 0))
            crash = start;
    }
    QVERIFY(crash.isValid());
    const UsageSimulator::Snapshot before = sim.at(crash.addSecs(-60));
    const UsageSimulator::Snapshot after = sim.at(crash);
    QVERIFY(before.since < crash);
    QCOMPARE(after.since, crash);
    QVERIFY(after.denied <= after.waiting); // at most this minute's refusals
    // The next maintenance.
    QCOMPARE(sim.serverStart(QDateTime(QDate(2026, 5, 3), QTime(12, 0))), QDateTime(QDate(2026, 5, 3), QTime(6, 0)));
}

// The first start kept in the program folder counts as long as no restart came after it.
void TestUsageSimulator::firstStartIsKept()
{
    UsageSimulator sim(1);
    const QDateTime when(QDate(2026, 4, 15), QTime(16, 0));
    const QDateTime restart = sim.serverStart(when);
    sim.setFirstStart(when.addSecs(-3600));
    QCOMPARE(sim.serverStart(when), when.addSecs(-3600));
    QVERIFY(sim.at(when).denied <= UsageSimulator(1).at(when).denied);
    sim.setFirstStart(restart.addDays(-3));
    QCOMPARE(sim.serverStart(when), restart);
    sim.setFirstStart(when.addSecs(60)); // later than the moment asked about: not yet running
    QCOMPARE(sim.serverStart(when), restart);
}

// Users hold their licence in sessions of hours (arrival to lunch, lunch to a meeting or the
// evening), not sample by sample.
void TestUsageSimulator::sessionsLastHours()
{
    const UsageSimulator sim(3);
    QList<int> lengths; // minutes of each unbroken holding
    for (const QDate &day : weekdays(10)) {
        QHash<QString, int> heldSince;
        for (int minute = 7 * 60; minute <= 19 * 60 + 1; ++minute) {
            const QStringList users = sim.at(QDateTime(day, QTime(minute / 60 % 24, minute % 60))).users;
            for (const QString &u : users) {
                if (!heldSince.contains(u))
                    heldSince.insert(u, minute);
            }
            for (auto it = heldSince.begin(); it != heldSince.end();) {
                if (users.contains(it.key()) && minute <= 19 * 60) {
                    ++it;
                    continue;
                }
                lengths.append(minute - it.value());
                it = heldSince.erase(it);
            }
        }
    }
    std::sort(lengths.begin(), lengths.end());
    const int median = lengths[lengths.size() / 2];
    QVERIFY2(median >= 120, qPrintable(QString::number(median)));
    QVERIFY2(lengths.front() >= 1, qPrintable(QString::number(lengths.front())));
}

void TestUsageSimulator::licenceTableHasAnExpiry()
{
    for (const quint32 seed : {1u, 6u, 11u}) {
        const UsageSimulator sim(seed);
        for (const QDate &day : {QDate(2026, 1, 15), QDate(2026, 6, 30), QDate(2026, 12, 31)}) {
            const QDateTime when(day, QTime(10, 0));
            const LicReport report = readReport(sim, when);
            QVERIFY(report.expiryKnown);
            QCOMPARE(report.earliestExpiry, sim.at(when).expires);
            QVERIFY(report.earliestExpiry >= day);
            QVERIFY(report.earliestExpiry < day.addYears(1));
            QCOMPARE(report.earliestExpiry.addDays(1).day(), 1); // the last day of a month
        }
    }
}

QTEST_GUILESS_MAIN(TestUsageSimulator)
#include "tst_usagesimulator.moc"
