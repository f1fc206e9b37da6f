#include "collector/SimulatedDay.h"

#include <QRandomGenerator>

#include <algorithm>

namespace seatwatch {

namespace {

struct Plan {
    int user;
    int arrive, lunchStart, lunchEnd, meetingStart, meetingEnd, leave; // minutes since midnight
    bool wants(int m) const
    {
        return m >= arrive && m < leave && !(m >= lunchStart && m < lunchEnd) && !(m >= meetingStart && m < meetingEnd);
    }
};

// Who comes on that day and when; the order is the order of arrival.
QVector<Plan> dayPlan(QRandomGenerator &rng, bool weekend, int poolSize)
{
    const int presencePercent = weekend ? 15 : 55 + static_cast<int>(rng.bounded(40)); // quiet to busy weekdays
    QVector<Plan> plan;
    for (int u = 0; u < poolSize; ++u) {
        Plan p{};
        p.user = u;
        const bool comes = static_cast<int>(rng.bounded(100)) < presencePercent;
        p.arrive = 7 * 60 + 15 + static_cast<int>(rng.bounded(135));
        p.lunchStart = 11 * 60 + 30 + static_cast<int>(rng.bounded(105));
        p.lunchEnd = p.lunchStart + 25 + static_cast<int>(rng.bounded(45));
        if (rng.bounded(10) == 0)
            p.lunchEnd = p.lunchStart; // eats at the desk, keeps the licence
        p.leave = 15 * 60 + 45 + static_cast<int>(rng.bounded(195));
        // A meeting in the afternoon: the idle licence times out and goes back to the pool.
        p.meetingStart = std::max(13 * 60 + 45 + static_cast<int>(rng.bounded(105)), p.lunchEnd + 20);
        p.meetingEnd = p.meetingStart + 30 + static_cast<int>(rng.bounded(60));
        if (rng.bounded(100) >= 35 || p.meetingEnd >= p.leave)
            p.meetingStart = p.meetingEnd = 0;
        if (comes)
            plan.append(p);
    }
    std::stable_sort(plan.begin(), plan.end(), [](const Plan &x, const Plan &y) { return x.arrive < y.arrive; });
    return plan;
}

} // namespace

SimulatedDay::SimulatedDay(quint32 seed, const QDate &day, int poolSize, int maxLicenses, bool countsOnly)
{
    const quint32 parts[] = {seed, static_cast<quint32>(day.toJulianDay()), 0x5ea7u};
    QRandomGenerator rng(parts, 3);
    const bool weekend = day.dayOfWeek() >= 6;
    const QVector<Plan> plan = dayPlan(rng, weekend, poolSize);
    // Some weekdays an administrator, asked after 10:00, takes a licence from a holder for
    // someone waiting (the first time someone waits after that moment).
    QVector<int> revokeAt;
    if (!weekend && rng.bounded(100) < 30) {
        for (int n = 1 + static_cast<int>(rng.bounded(2)); n > 0; --n)
            revokeAt.append(10 * 60 + static_cast<int>(rng.bounded(360)));
    }

    QByteArray holding;               // users, in the order they got their licence
    QVector<QPair<int, int>> queue;   // (user, minute of the next try), longest waiting first
    QVector<bool> held(poolSize), queued(poolSize);
    for (int m = FirstMinute; m <= LastMinute; ++m) {
        for (const Plan &p : plan) { // licences given back, tries given up
            if (p.wants(m))
                continue;
            if (held[p.user]) {
                holding.remove(holding.indexOf(char(p.user)), 1);
                held[p.user] = false;
            }
            if (queued[p.user]) {
                queue.erase(std::find_if(queue.begin(), queue.end(), [&](const auto &q) { return q.first == p.user; }));
                queued[p.user] = false;
            }
        }
        for (int &at : revokeAt) {
            if (at < 0 || at > m || queue.isEmpty() || holding.isEmpty())
                continue;
            at = -1; // done
            const int victim = static_cast<int>(rng.bounded(static_cast<int>(holding.size())));
            const int user = static_cast<quint8>(holding[victim]);
            holding.remove(victim, 1);
            held[user] = false;
            m_revocations.append(m);
        }
        for (const Plan &p : plan) { // new requests, in order of arrival
            if (p.wants(m) && !held[p.user] && !queued[p.user]) {
                queue.append({p.user, m});
                queued[p.user] = true;
            }
        }
        while (!queue.isEmpty() && holding.size() < maxLicenses) {
            const int user = queue.takeFirst().first;
            queued[user] = false;
            held[user] = true;
            holding.append(char(user));
        }
        for (auto &q : queue) {
            if (q.second == m) {
                m_denials.append(m);
                q.second += RetryMinutes;
            }
        }
        if (!countsOnly) {
            m_holders.append(holding);
            m_waiting.append(static_cast<quint8>(queue.size()));
        }
    }
}

QByteArray SimulatedDay::holders(int minute) const
{
    if (minute < FirstMinute || minute > LastMinute || m_holders.isEmpty())
        return QByteArray();
    return m_holders[minute - FirstMinute];
}

int SimulatedDay::waiting(int minute) const
{
    if (minute < FirstMinute || minute > LastMinute || m_waiting.isEmpty())
        return 0;
    return m_waiting[minute - FirstMinute];
}

namespace {

int countIn(const QVector<int> &minutes, int from, int to)
{
    return static_cast<int>(std::lower_bound(minutes.begin(), minutes.end(), to)
                            - std::lower_bound(minutes.begin(), minutes.end(), from));
}

} // namespace

int SimulatedDay::denials(int from, int to) const
{
    return countIn(m_denials, from, to);
}

int SimulatedDay::revocations(int from, int to) const
{
    return countIn(m_revocations, from, to);
}

} // namespace seatwatch
