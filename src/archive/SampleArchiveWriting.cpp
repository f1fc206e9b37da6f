// The archive's write side: samples with their counter deltas, the daily roll-ups and the
// licence holdings, one transaction per batch.
#include "archive/SampleArchive.h"

#include "archive/ArchiveRollups.h"
#include "archive/CounterDelta.h"
#include "archive/HoldingStore.h"
#include "archive/HourlyStore.h"
#include "archive/NewDays.h"
#include "archive/UserDayStore.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <set>

namespace seatwatch {

namespace {

// One statement may not touch a row twice: of two samples of the same host and minute the later
// one wins, as it would stored one after the other.
QVector<ArchiveSample> latestPerMinute(const QVector<ArchiveSample> &samples)
{
    // Each host's samples in strictly rising time (an import's, a collector run's) cannot repeat
    // a minute: checked in one pass, without hashing half a million keys.
    QVector<std::pair<QString, QDateTime>> lastOfHost;
    const bool rising = std::all_of(samples.begin(), samples.end(), [&](const ArchiveSample &s) {
        auto last = std::find_if(lastOfHost.begin(), lastOfHost.end(), [&](const auto &h) { return h.first == s.host; });
        if (last == lastOfHost.end()) {
            lastOfHost.append({s.host, s.takenAt});
            return lastOfHost.size() <= 16; // many hosts: the hash below
        }
        const bool later = s.takenAt > last->second;
        last->second = s.takenAt;
        return later;
    });
    if (rising)
        return samples;
    QHash<QPair<QString, QDateTime>, qsizetype> last;
    for (qsizetype i = 0; i < samples.size(); ++i)
        last.insert({samples[i].host, samples[i].takenAt}, i);
    if (last.size() == samples.size())
        return samples;
    QVector<ArchiveSample> kept;
    for (qsizetype i = 0; i < samples.size(); ++i)
        if (last.value({samples[i].host, samples[i].takenAt}) == i)
            kept.append(samples[i]);
    return kept;
}

constexpr int SampleColumns = 12;

// The SET clause for what only a licence report tells: a sample read back from a day file (an
// import's) knows no totals and no expiry, and storing it over the collector's sample of the
// same minute must not erase them. Totals, their start and their deltas go together; a
// sample that knows either total brings its own.
QString keptReportFacts()
{
    const QString reportless = QStringLiteral("excluded.denied_total IS NULL AND excluded.revoked_total IS NULL");
    QStringList set;
    for (const char *column : {"denied_total", "revoked_total", "counting_since", "denied_delta", "revoked_delta"})
        set << QStringLiteral("%1 = CASE WHEN %2 THEN license_sample_rows.%1 ELSE excluded.%1 END")
                   .arg(QLatin1String(column), reportless);
    for (const char *column : {"expiry_known", "earliest_expiry"})
        set << QStringLiteral("%1 = CASE WHEN excluded.expiry_known = 0 THEN license_sample_rows.%1 ELSE excluded.%1 END")
                   .arg(QLatin1String(column));
    return set.join(QStringLiteral(", "));
}

} // namespace

bool SampleArchive::upsert(const QVector<ArchiveSample> &samples, QString *error)
{
    // A server costs a round trip per statement, so PostgreSQL takes many rows at once; SQLite
    // runs in-process and looks parameters up by a linear search, so one row per execution of
    // a statement prepared once is fastest there.
    const qsizetype perStatement = m_dialect == ArchiveDialect::Postgres ? 250 : 1;
    QSqlQuery full(m_db);
    QString fullSql;
    for (qsizetype first = 0; first < samples.size(); first += perStatement) {
        const qsizetype n = qMin(perStatement, samples.size() - first);
        QSqlQuery partial(m_db);
        QSqlQuery &q = n == perStatement ? full : partial;
        QString partialSql;
        QString &sql = n == perStatement ? fullSql : partialSql;
        if (sql.isEmpty()) {
            const QStringList tuples(n, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            sql = QStringLiteral(
                    "INSERT INTO license_sample_rows (host, taken_at, max_licences, in_use, available, denied_total,"
                    " revoked_total, counting_since, denied_delta, revoked_delta, expiry_known, earliest_expiry)"
                    " VALUES %1 ON CONFLICT (host, taken_at) DO UPDATE SET max_licences = excluded.max_licences,"
                    " in_use = excluded.in_use, available = excluded.available, %2")
                      .arg(tuples.join(QStringLiteral(", ")), keptReportFacts());
        }
        QVariantList values;
        values.reserve(n * SampleColumns);
        for (qsizetype i = first; i < first + n; ++i)
            appendSampleValues(values, samples.at(i));
        if (!execBound(q, sql, values, QStringLiteral("storing the sample of %1 at %2")
                                           .arg(samples.at(first).host, archiveTimeText(samples.at(first).takenAt)),
                       error))
            return false;
    }
    return true;
}

// The host's latest known denied and revoked totals before `before`, in one statement.
bool SampleArchive::previousTotals(const QString &host, const QDateTime &before, std::optional<CounterReading> &denied,
                                   std::optional<CounterReading> &revoked, QString *error)
{
    const QString latest = QStringLiteral("(SELECT %1 AS total, %2 AS since FROM license_sample_rows WHERE host = ?"
                                          " AND taken_at < ? AND %1 IS NOT NULL ORDER BY taken_at DESC LIMIT 1)");
    const QString since = timeText(m_dialect, QStringLiteral("counting_since"));
    QSqlQuery q(m_db);
    const QString purpose = QStringLiteral("reading the previous totals of %1").arg(host);
    if (!execBound(q, QStringLiteral("SELECT 0, total, since FROM %1 d UNION ALL SELECT 1, total, since FROM %2 r")
                          .arg(latest.arg(QStringLiteral("denied_total"), since),
                               latest.arg(QStringLiteral("revoked_total"), since)),
                   {host, archiveTimeText(before), host, archiveTimeText(before)}, purpose, error))
        return false;
    denied.reset();
    revoked.reset();
    while (q.next())
        (q.value(0).toInt() == 0 ? denied : revoked) =
            CounterReading{q.value(1).toLongLong(), archiveTime(q.value(2).toString())};
    return true;
}

// Each sample's deltas against the sample before it (in the batch or the archive) whose total
// is known. sortedSamples: one host, ascending.
bool SampleArchive::computeDeltas(QVector<ArchiveSample> &sortedSamples, QString *error)
{
    const auto firstKnown = std::find_if(sortedSamples.begin(), sortedSamples.end(), [](const ArchiveSample &s) {
        return s.deniedTotal || s.revokedTotal;
    });
    for (ArchiveSample &s : sortedSamples)
        s.deniedDelta = s.revokedDelta = std::nullopt;
    if (firstKnown == sortedSamples.end())
        return true;
    std::optional<CounterReading> denied, revoked;
    if (!previousTotals(firstKnown->host, firstKnown->takenAt, denied, revoked, error))
        return false;
    for (auto it = firstKnown; it != sortedSamples.end(); ++it) {
        if (it->deniedTotal) {
            const CounterReading now{*it->deniedTotal, it->countingSince};
            it->deniedDelta = counterDelta(denied, now);
            denied = now;
        }
        if (it->revokedTotal) {
            const CounterReading now{*it->revokedTotal, it->countingSince};
            it->revokedDelta = counterDelta(revoked, now);
            revoked = now;
        }
    }
    return true;
}

bool SampleArchive::store(const ArchiveSample &sample, QString *error)
{
    return storeBatch({sample}, error);
}

bool SampleArchive::storeBatch(const QVector<ArchiveSample> &samples, QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("the archive is not open");
        return false;
    }
    std::set<std::pair<QString, QDate>> days;
    QMap<QString, QVector<ArchiveSample>> byHost;
    for (const ArchiveSample &s : latestPerMinute(samples)) {
        if (s.host.isEmpty() || !s.takenAt.isValid()) {
            if (error)
                *error = QStringLiteral("a sample without host or time cannot be archived");
            return false;
        }
        days.insert({s.host, s.takenAt.date()});
        byHost[s.host].append(s);
    }
    WriteTransaction tx(m_db, m_dialect, WriteTransaction::Commit::Samples);
    if (!tx.begin(error))
        return false;
    // Sorted, so two writers of overlapping days always lock in the same order.
    for (const auto &d : days)
        if (!lockDay(m_db, m_dialect, d.first, d.second, error))
            return false;
    // Days whose new samples all follow the day's earlier ones: their roll-ups are extended.
    std::set<std::pair<QString, QDate>> appended;
    QHash<QString, QDateTime> lastBefores;
    QHash<QString, HoldingChange> changes; // of the hosts whose holdings moved on
    for (auto it = byHost.begin(); it != byHost.end(); ++it) {
        QVector<ArchiveSample> &hostSamples = it.value();
        const auto byTime = [](const ArchiveSample &a, const ArchiveSample &b) { return a.takenAt < b.takenAt; };
        if (!std::is_sorted(hostSamples.begin(), hostSamples.end(), byTime))
            std::stable_sort(hostSamples.begin(), hostSamples.end(), byTime);
        QDateTime lastBefore;
        if (!lastSampleTime(it.key(), lastBefore, error) || !computeDeltas(hostSamples, error))
            return false;
        lastBefores.insert(it.key(), lastBefore);
        // The collector's usual run, one sample of the day after the host's latest: only the users
        // who came or went change their holdings. Every other write works on closed intervals.
        const ArchiveSample first = hostSamples.constFirst();
        const bool movesOn = hostSamples.size() == 1 && lastBefore.isValid() && first.takenAt > lastBefore
            && first.takenAt.date() == lastBefore.date();
        if (!movesOn && !closeOpenHoldings(m_db, m_dialect, it.key(), lastBefore, error))
            return false;
        const QDateTime latest = std::max(lastBefore, hostSamples.constLast().takenAt);
        // Days of the host that the archive has no sample of (an import's) are written whole at
        // once; the samples of days it has go the sample-by-sample way below.
        std::set<QDate> occupied;
        if (lastBefore.isValid() && hostSamples.constFirst().takenAt > lastBefore)
            occupied.insert(lastBefore.date());
        else if (lastBefore.isValid()
                 && !daysWithSamples(m_db, m_dialect, it.key(), hostSamples.constFirst().takenAt.date(),
                                     hostSamples.constLast().takenAt.date(), occupied, error))
            return false;
        QVector<ArchiveSample> whole, rest;
        for (const ArchiveSample &s : std::as_const(hostSamples))
            (occupied.count(s.takenAt.date()) ? rest : whole).append(s);
        std::set<QDate> written;
        if (!whole.isEmpty()) {
            const QDate lastDay = whole.constLast().takenAt.date();
            const QDate latest = lastBefore.isValid() ? std::max(lastDay, lastBefore.date()) : lastDay;
            if (!writeNewDays(m_db, m_dialect, it.key(), whole, latest, error))
                return false;
            for (const ArchiveSample &s : std::as_const(whole))
                days.erase({it.key(), s.takenAt.date()});
            if (lastDay == latest)
                written.insert(lastDay); // the host's day before it is complete now
        }
        hostSamples = rest;
        if (!upsert(hostSamples, error))
            return false;
        for (const ArchiveSample &s : std::as_const(hostSamples))
            written.insert(s.takenAt.date());
        if (!refreshHourly(m_db, m_dialect, it.key(), written, lastBefore, error))
            return false;
        const bool appending = !lastBefore.isValid() || hostSamples.isEmpty() || hostSamples.constFirst().takenAt > lastBefore;
        // Samples after the host's last one only extend its holdings; others rewrite their days.
        if (movesOn) {
            if (!moveHoldingsOn(m_db, m_dialect, it.key(), lastBefore, first, changes[it.key()], error))
                return false;
        } else if (appending) {
            if (!appendHoldings(m_db, m_dialect, it.key(), lastBefore, hostSamples, error))
                return false;
        } else {
            QMap<QDate, QVector<ArchiveSample>> byDay;
            for (const ArchiveSample &s : std::as_const(hostSamples))
                byDay[s.takenAt.date()].append(s);
            for (auto day = byDay.cbegin(); day != byDay.cend(); ++day)
                if (!rewriteDayHoldings(m_db, m_dialect, it.key(), day.key(), day.value(), error))
                    return false;
        }
        if (!movesOn && !reopenHoldings(m_db, m_dialect, it.key(), latest, error))
            return false;
        if (appending)
            for (const ArchiveSample &s : std::as_const(hostSamples))
                appended.insert({it.key(), s.takenAt.date()});
    }
    for (const auto &d : days) {
        if (!appended.count(d)) {
            if (!refreshDay(m_db, m_dialect, d.first, d.second, error))
                return false;
            continue;
        }
        QVector<ArchiveSample> later;
        for (const ArchiveSample &s : std::as_const(byHost[d.first]))
            if (s.takenAt.date() == d.second)
                later.append(s);
        if (!extendDay(m_db, m_dialect, d.first, d.second, later, error))
            return false;
    }
    // Per-user hours last: they read the holdings and the roll-up rows written above.
    for (auto it = byHost.cbegin(); it != byHost.cend(); ++it)
        if (!storeUserDays(m_db, m_dialect, it.key(), lastBefores.value(it.key()), it.value(),
                           changes.contains(it.key()) ? &changes[it.key()] : nullptr, error))
            return false;
    return tx.commit(error);
}

} // namespace seatwatch
