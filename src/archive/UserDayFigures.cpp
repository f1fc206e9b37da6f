#include "archive/UserDayFigures.h"

#include "archive/UsageSummary.h"
#include "data/SampleCoverage.h"

#include <algorithm>

namespace seatwatch {

qint64 DaySampling::period() const
{
    int count = 0;
    for (int n : gaps)
        count += n;
    if (count == 0)
        return DefaultSamplePeriodSecs;
    // The lower middle, as medianGapSecs takes it.
    int rank = (count - 1) / 2;
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it) {
        if (rank < it.value())
            return it.key();
        rank -= it.value();
    }
    return DefaultSamplePeriodSecs;
}

void DaySampling::append(const QDateTime &at, int available)
{
    if (lastAt.isValid()) {
        const qint64 gap = lastAt.secsTo(at);
        if (gap > 0)
            ++gaps[gap];
    }
    lastAt = at;
    lastAvailable = available;
}

QString DaySampling::gapText() const
{
    QStringList parts;
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it)
        parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    return parts.join(QLatin1Char(' '));
}

QMap<qint64, int> DaySampling::gapsFromText(const QString &text)
{
    QMap<qint64, int> gaps;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        bool gapOk = false, countOk = false;
        const qint64 gap = part.left(colon).toLongLong(&gapOk);
        const int count = part.mid(colon + 1).toInt(&countOk);
        if (colon > 0 && gapOk && countOk && gap > 0 && count > 0)
            gaps[gap] += count;
    }
    return gaps;
}

QVector<UserDay> userDaysOf(const QVector<QDateTime> &sortedTimes, const QVector<int> &available,
                            const QVector<HoldingInterval> &intervals)
{
    const CoverSums sums(sortedTimes, available);
    QMap<QString, UserDay> byUser;
    for (const HoldingInterval &iv : intervals) {
        const auto [i, j] = sums.span(iv);
        if (i >= j)
            continue;
        UserDay &u = byUser[iv.user];
        u.user = iv.user;
        u.coveredSecs += sums.secs({i, j});
        u.noneFreeSecs += sums.secsNoneFree({i, j});
        if (!u.firstAt.isValid() || sortedTimes[i] < u.firstAt)
            u.firstAt = sortedTimes[i];
        if (!u.lastAt.isValid() || sortedTimes[j - 1] > u.lastAt)
            u.lastAt = sortedTimes[j - 1];
    }
    return byUser.values().toVector();
}

QVector<UserDay> appendedUserDays(const QVector<ArchiveSample> &sortedNew, qint64 periodSecs)
{
    QMap<QString, UserDay> byUser;
    for (qsizetype i = 0; i < sortedNew.size(); ++i) {
        const ArchiveSample &s = sortedNew.at(i);
        const qint64 toNext = i + 1 < sortedNew.size() ? s.takenAt.secsTo(sortedNew.at(i + 1).takenAt) : 0;
        const qint64 cover = coverOf(toNext, periodSecs);
        for (const QString &name : splitUsers(s.users)) {
            UserDay &u = byUser[name];
            u.user = name;
            u.coveredSecs += cover;
            u.noneFreeSecs += s.available <= 0 ? cover : 0;
            if (!u.firstAt.isValid())
                u.firstAt = s.takenAt;
            u.lastAt = s.takenAt;
        }
    }
    return byUser.values().toVector();
}

} // namespace seatwatch
