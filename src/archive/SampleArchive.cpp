#include "archive/SampleArchive.h"

#include "archive/ArchiveRollups.h"
#include "archive/ArchiveSchema.h"
#include "archive/UsageSummary.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <set>

namespace seatwatch {

namespace {

QAtomicInt connectionCounter;

// Long enough for a queue of a few hundred collectors, each holding the lock for milliseconds.
constexpr int SqliteBusyTimeoutMs = 60000;
constexpr int PostgresConnectTimeoutSeconds = 5;

QString connectionError(const QSqlDatabase &db, const ArchiveLocation &location)
{
    QString text = db.lastError().databaseText().trimmed();
    if (text.isEmpty())
        text = db.lastError().text().trimmed();
    return QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), text);
}

// One statement may not touch a row twice: of two samples of the same host and minute the later
// one wins, as it would stored one after the other.
QVector<ArchiveSample> latestPerMinute(const QVector<ArchiveSample> &samples)
{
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

} // namespace

SampleArchive::SampleArchive()
    : m_name(QStringLiteral("seatwatch-archive-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

SampleArchive::~SampleArchive()
{
    close();
}

void SampleArchive::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool SampleArchive::open(const ArchiveLocation &location, QString *error, int schemaVersion)
{
    close();
    if (!connect(location, error))
        return false;
    QString reason;
    if (!migrateArchive(m_db, m_dialect, schemaVersion < 0 ? ArchiveSchemaVersion : schemaVersion, &reason)) {
        if (error)
            *error = QStringLiteral("cannot prepare the archive %1: %2").arg(location.describe(), reason);
        close();
        return false;
    }
    return true;
}

bool SampleArchive::connect(const ArchiveLocation &location, QString *error)
{
    m_location = location;
    if (location.kind == ArchiveLocation::Kind::Off) {
        if (error)
            *error = QStringLiteral("the archive is off");
        return false;
    }
    m_dialect = location.kind == ArchiveLocation::Kind::Postgres ? ArchiveDialect::Postgres : ArchiveDialect::Sqlite;
    const QString driver = m_dialect == ArchiveDialect::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        if (error)
            *error = QStringLiteral("cannot open the archive %1: Qt's %2 driver is not installed")
                         .arg(location.describe(), driver);
        return false;
    }
    m_db = QSqlDatabase::addDatabase(driver, m_name);
    if (m_dialect == ArchiveDialect::Sqlite) {
        const QFileInfo file(location.sqlitePath);
        if (!QDir().mkpath(file.absolutePath())) {
            if (error)
                *error = QStringLiteral("cannot open the archive %1: cannot create its folder")
                             .arg(location.describe());
            close();
            return false;
        }
        m_db.setDatabaseName(location.sqlitePath);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_deadline.clampMs(SqliteBusyTimeoutMs)));
    } else {
        if (!location.host.isEmpty())
            m_db.setHostName(location.host);
        m_db.setPort(location.port);
        m_db.setDatabaseName(location.database);
        if (!location.user.isEmpty())
            m_db.setUserName(location.user);
        if (!location.password.isEmpty())
            m_db.setPassword(location.password);
        QString options = QStringLiteral("connect_timeout=%1").arg(m_deadline.clampSeconds(PostgresConnectTimeoutSeconds));
        // The server itself ends a statement or a lock wait that would outlast the run.
        if (m_deadline.isBounded())
            options += QStringLiteral(";options='-c lock_timeout=%1 -c statement_timeout=%1'")
                           .arg(qMax<qint64>(1, m_deadline.remainingMs()));
        m_db.setConnectOptions(options);
    }
    if (!m_db.open()) {
        if (error)
            *error = connectionError(m_db, location);
        close();
        return false;
    }
    if (m_dialect == ArchiveDialect::Sqlite) {
        // WAL lets the explorer read while collectors write; NORMAL syncs at checkpoints only,
        // and the day file remains the record that a lost last commit is caught up from.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()
            || q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0
            || !runSql(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("setting synchronous"), error)) {
            if (error && q.lastError().isValid())
                *error = QStringLiteral("cannot open the archive %1: WAL mode refused: %2")
                             .arg(location.describe(), q.lastError().text());
            close();
            return false;
        }
    }
    return true;
}

bool SampleArchive::limitWaits(QString *error)
{
    if (!m_deadline.isBounded() || !isOpen())
        return true;
    const qint64 left = m_deadline.remainingMs();
    if (m_dialect == ArchiveDialect::Sqlite)
        return runSql(m_db, QStringLiteral("PRAGMA busy_timeout = %1").arg(qMin<qint64>(left, SqliteBusyTimeoutMs)),
                      QStringLiteral("setting the busy timeout"), error);
    // 0 would mean no limit at all.
    return runSql(m_db, QStringLiteral("SELECT set_config('lock_timeout', '%1', false),"
                                       " set_config('statement_timeout', '%1', false)").arg(qMax<qint64>(1, left)),
                  QStringLiteral("setting the lock and statement timeouts"), error);
}

bool SampleArchive::upsert(const QVector<ArchiveSample> &samples, QString *error)
{
    // A server costs a round trip per statement, so PostgreSQL takes many rows at once; SQLite
    // runs in-process and looks parameters up by a linear search, so one row per execution of
    // a statement prepared once is fastest there.
    const qsizetype perStatement = m_dialect == ArchiveDialect::Postgres ? 250 : 1;
    const QString purpose = QStringLiteral("storing samples of %1").arg(samples.isEmpty() ? QString() : samples.first().host);
    QSqlQuery full(m_db);
    qsizetype preparedRows = 0;
    for (qsizetype first = 0; first < samples.size(); first += perStatement) {
        const qsizetype n = qMin(perStatement, samples.size() - first);
        QSqlQuery partial(m_db);
        QSqlQuery &q = n == perStatement ? full : partial;
        if (n != perStatement || preparedRows != n) {
            const QStringList tuples(n, QStringLiteral("(?, ?, ?, ?, ?, ?)"));
            if (!prepareSql(q, QStringLiteral(
                    "INSERT INTO license_samples (host, taken_at, max_licences, in_use, available, users) VALUES %1"
                    " ON CONFLICT (host, taken_at) DO UPDATE SET max_licences = excluded.max_licences,"
                    " in_use = excluded.in_use, available = excluded.available, users = excluded.users")
                                   .arg(tuples.join(QStringLiteral(", "))), purpose, error))
                return false;
            if (n == perStatement)
                preparedRows = n;
        }
        for (qsizetype i = first; i < first + n; ++i) {
            const ArchiveSample &s = samples.at(i);
            const qsizetype base = (i - first) * 6;
            q.bindValue(int(base), s.host);
            q.bindValue(int(base + 1), archiveTimeText(s.takenAt));
            q.bindValue(int(base + 2), s.maxLicences);
            q.bindValue(int(base + 3), s.inUse);
            q.bindValue(int(base + 4), s.available);
            q.bindValue(int(base + 5), textValue(s.users));
        }
        if (!execSql(q, QStringLiteral("storing the sample of %1 at %2")
                            .arg(samples.at(first).host, archiveTimeText(samples.at(first).takenAt)), error))
            return false;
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
    for (const ArchiveSample &s : samples) {
        if (s.host.isEmpty() || !s.takenAt.isValid()) {
            if (error)
                *error = QStringLiteral("a sample without host or time cannot be archived");
            return false;
        }
        days.insert({s.host, s.takenAt.date()});
    }
    WriteTransaction tx(m_db, m_dialect);
    if (!tx.begin(error))
        return false;
    // Sorted, so two writers of overlapping days always lock in the same order.
    for (const auto &d : days)
        if (!lockDay(m_db, m_dialect, d.first, d.second, error))
            return false;
    if (!upsert(latestPerMinute(samples), error))
        return false;
    for (const auto &d : days)
        if (!refreshDay(m_db, m_dialect, d.first, d.second, error))
            return false;
    return tx.commit(error);
}

bool SampleArchive::lastSampleTime(const QString &host, QDateTime &takenAt, QString *error)
{
    takenAt = QDateTime();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString purpose = QStringLiteral("reading the last archived sample of %1").arg(host);
    if (!prepareSql(q, QStringLiteral("SELECT %1 FROM license_samples WHERE host = ? ORDER BY taken_at DESC LIMIT 1")
                           .arg(timeText(m_dialect, QStringLiteral("taken_at"))), purpose, error))
        return false;
    q.addBindValue(host);
    if (!execSql(q, purpose, error))
        return false;
    if (q.next())
        takenAt = archiveTime(q.value(0).toString());
    return true;
}

bool SampleArchive::missingSamples(const QVector<ArchiveSample> &candidates, QVector<ArchiveSample> &missing,
                                   QString *error)
{
    QMap<QString, QPair<QDateTime, QDateTime>> ranges;
    for (const ArchiveSample &s : candidates) {
        auto it = ranges.find(s.host);
        if (it == ranges.end())
            ranges.insert(s.host, {s.takenAt, s.takenAt});
        else
            *it = {qMin(it->first, s.takenAt), qMax(it->second, s.takenAt)};
    }
    QSet<QPair<QString, QDateTime>> present;
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        const QString purpose = QStringLiteral("reading the archived minutes of %1").arg(it.key());
        if (!prepareSql(q, QStringLiteral("SELECT %1 FROM license_samples WHERE host = ? AND taken_at >= ? AND taken_at <= ?")
                               .arg(timeText(m_dialect, QStringLiteral("taken_at"))), purpose, error))
            return false;
        q.addBindValue(it.key());
        q.addBindValue(archiveTimeText(it->first));
        q.addBindValue(archiveTimeText(it->second));
        if (!execSql(q, purpose, error))
            return false;
        while (q.next())
            present.insert({it.key(), archiveTime(q.value(0).toString())});
    }
    missing.clear();
    for (const ArchiveSample &s : candidates)
        if (!present.contains({s.host, s.takenAt}))
            missing.append(s);
    return true;
}

} // namespace seatwatch
