#include "archive/SampleArchive.h"

#include "archive/ArchiveRollups.h"
#include "archive/ArchiveSchema.h"
#include "archive/ClientLibrary.h"
#include "archive/UsageSummary.h"
#include "util/RegularFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>


namespace seatwatch {

namespace {

QAtomicInt connectionCounter;

// Long enough for a queue of a few hundred collectors, each holding the lock for milliseconds.
constexpr int SqliteBusyTimeoutMs = 60000;
constexpr int PostgresConnectTimeoutSeconds = 5;
// The first connection of a process reads the whole WAL to rebuild its index, and each
// collector run is such a connection. That rebuilt index also forgets which pages the last
// checkpoint copied, so SQLite's own checkpoint (at a thousand pages) would copy the whole WAL
// again on every run from then on, and never start it afresh. Instead the WAL is copied back
// and emptied once it holds this many pages: a run reads at most that, and pays two syncs every
// few dozen runs.
constexpr int WalCheckpointPages = 200;

QString connectionError(const QSqlDatabase &db, const ArchiveLocation &location)
{
    return QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), sqlErrorText(db.lastError()));
}

// Each collector run is a process with the archive's only connection, and SQLite's last
// connection copies the whole WAL into the file on closing, syncs it twice and deletes the WAL,
// which the next run creates and syncs again: most of an archived run's cost. Left open, the WAL
// is copied back and emptied after a commit once it is long (emptyLongWal).
bool keepWalOnClose(QSqlDatabase &db, const ArchiveLocation &location, QString *error)
{
    const SqliteFunctions *sqlite = sqliteFunctions();
    sqlite3 *connection = sqliteConnection(db);
    if (sqlite && connection && sqlite->dbConfig(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = QStringLiteral("cannot open the archive %1: %2")
                     .arg(location.describe(), sqlite ? QStringLiteral("SQLite refused to keep its WAL on closing")
                                                      : QStringLiteral("SQLite's library cannot be loaded"));
    return false;
}

// After each commit. Best effort: a reader still in the WAL (the explorer) keeps it from being
// emptied, and the checkpoint then copies what it can without waiting for the reader; a later
// run empties it.
int emptyLongWal(void *busyTimeoutMs, sqlite3 *connection, const char *database, int pages)
{
    if (pages < WalCheckpointPages)
        return SQLITE_OK;
    const SqliteFunctions *sqlite = sqliteFunctions(); // there: the hook was set through it
    sqlite->busyTimeout(connection, 0);
    sqlite->walCheckpoint(connection, database, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite->busyTimeout(connection, *static_cast<const int *>(busyTimeoutMs));
    return SQLITE_OK;
}

// SQLite follows a link at the file or its companions and would create a database at a
// dangling link's target: all of them must be regular files, or missing.
bool checkSqliteFiles(const ArchiveLocation &location, QString *error)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString fileName = location.sqlitePath + QLatin1String(suffix);
        QString why;
        if (!checkRegularOrMissing(fileName, &why)) {
            if (error)
                *error = QStringLiteral("cannot open the archive %1: %2")
                             .arg(location.describe(), *suffix ? QFileInfo(fileName).fileName() + QStringLiteral(": ") + why : why);
            return false;
        }
    }
    return true;
}

// SQLite creates a database 0644 less the umask, and its -wal and -shm with the database's own
// mode: under a service's UMask=0007 a desktop user of the same group could not write. Made
// here first, as every file the collector makes, 0666 less the umask (0660 under 0007). A file
// another collector makes at the same moment is as good.
bool createSqliteFile(const ArchiveLocation &location, QString *error)
{
    if (pathKind(location.sqlitePath) != PathKind::Missing)
        return true;
    QFile file;
    QString why;
    if (openRegularFile(file, location.sqlitePath, QIODevice::WriteOnly | QIODevice::NewOnly, &why)
        || pathKind(location.sqlitePath) == PathKind::Regular)
        return true;
    if (error)
        *error = QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), why);
    return false;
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
    m_readOnly = false;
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

bool SampleArchive::openUnmigrated(const ArchiveLocation &location, int &version, QString *error)
{
    close();
    m_readOnly = false;
    if (!connect(location, error))
        return false;
    QString reason;
    if (!readSchemaVersion(m_db, version, &reason)
        || (version == 0 && !migrateArchive(m_db, m_dialect, ArchiveSchemaVersion, &reason))) {
        if (error)
            *error = QStringLiteral("cannot prepare the archive %1: %2").arg(location.describe(), reason);
        close();
        return false;
    }
    if (version == 0)
        version = ArchiveSchemaVersion;
    if (version > ArchiveSchemaVersion) {
        if (error)
            *error = QStringLiteral("cannot use the archive %1: it has schema version %2; this program knows versions up to %3")
                         .arg(location.describe()).arg(version).arg(ArchiveSchemaVersion);
        close();
        return false;
    }
    return true;
}

bool SampleArchive::migrate(QString *error, const MigrationStepHook &afterStep)
{
    QString reason;
    // A migration rewrites every row: no deadline's timeouts apply to it.
    if (m_dialect == ArchiveDialect::Postgres
        && !runSql(m_db, QStringLiteral("SELECT set_config('lock_timeout', '0', false), set_config('statement_timeout', '0', false)"),
                   QStringLiteral("lifting the timeouts"), &reason)) {
        if (error)
            *error = QStringLiteral("cannot migrate the archive %1: %2").arg(m_location.describe(), reason);
        return false;
    }
    if (m_dialect == ArchiveDialect::Sqlite)
        m_busyTimeoutMs = SqliteBusyTimeoutMs;
    if (m_dialect == ArchiveDialect::Sqlite
        && !runSql(m_db, QStringLiteral("PRAGMA busy_timeout = %1").arg(SqliteBusyTimeoutMs), QStringLiteral("setting the busy timeout"), &reason)) {
        if (error)
            *error = QStringLiteral("cannot migrate the archive %1: %2").arg(m_location.describe(), reason);
        return false;
    }
    int before = 0;
    if (!readSchemaVersion(m_db, before, &reason) || !migrateArchive(m_db, m_dialect, ArchiveSchemaVersion, &reason, afterStep)) {
        if (error)
            *error = QStringLiteral("cannot migrate the archive %1: %2").arg(m_location.describe(), reason);
        return false;
    }
    // A migration that rewrote the rows leaves the old pages free inside the file: give them
    // back. Best effort only: another connection's read keeps it from running, and the free
    // pages are used again by the next samples anyway.
    // The WAL is left on closing (keepWalOnClose): the compacted file is written back now.
    if (m_dialect == ArchiveDialect::Sqlite && before > 0 && before < ArchiveSchemaVersion
        && runSql(m_db, QStringLiteral("VACUUM"), QStringLiteral("compacting the archive"), nullptr))
        runSql(m_db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("writing back the WAL"), nullptr);
    if (before > 0 && before < ArchiveSchemaVersion)
        refreshStatistics(nullptr);
    return true;
}

bool SampleArchive::refreshStatistics(QString *error)
{
    if (m_dialect != ArchiveDialect::Postgres)
        return true;
    return runSql(m_db, QStringLiteral("ANALYZE license_sample_rows, license_holdings, license_daily, license_user_daily,"
                                       " license_hourly"),
                  QStringLiteral("gathering the archive's statistics"), error);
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
    if (m_dialect == ArchiveDialect::Sqlite && m_readOnly)
        return connectSqliteForReading(location, error);
    if (m_dialect == ArchiveDialect::Sqlite) {
        const QFileInfo file(location.sqlitePath);
        if (!QDir().mkpath(file.absolutePath())) {
            if (error)
                *error = QStringLiteral("cannot open the archive %1: cannot create its folder")
                             .arg(location.describe());
            close();
            return false;
        }
        if (!checkSqliteFiles(location, error) || !createSqliteFile(location, error)) {
            close();
            return false;
        }
        m_db.setDatabaseName(location.sqlitePath);
        m_busyTimeoutMs = int(m_deadline.clampMs(SqliteBusyTimeoutMs));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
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
        // archive= has no Kerberos settings; looking for Kerberos credentials to encrypt with
        // first costs each run a few milliseconds. PGGSSENCMODE still asks for it.
        if (qEnvironmentVariableIsEmpty("PGGSSENCMODE"))
            options += QStringLiteral(";gssencmode=disable");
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
            || !runSql(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("setting synchronous"), error)
            || !keepWalOnClose(m_db, location, error)) {
            if (error && q.lastError().isValid())
                *error = QStringLiteral("cannot open the archive %1: WAL mode refused: %2")
                             .arg(location.describe(), q.lastError().text());
            close();
            return false;
        }
        sqliteFunctions()->walHook(sqliteConnection(m_db), emptyLongWal, &m_busyTimeoutMs); // loaded: WAL kept above
    } else if (m_readOnly) {
        // A reader cannot change anything by mistake, and the server ends a statement that runs
        // too long (a server that stops answering altogether is the caller's to give up on).
        QString reason;
        if (!runSql(m_db, QStringLiteral("SET default_transaction_read_only = on"), QStringLiteral("setting read-only"), &reason)
            || (m_statementTimeoutMs > 0
                && !runSql(m_db, QStringLiteral("SET statement_timeout = %1").arg(m_statementTimeoutMs),
                           QStringLiteral("setting the statement timeout"), &reason))) {
            if (error)
                *error = QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), reason);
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
    if (m_dialect == ArchiveDialect::Sqlite) {
        m_busyTimeoutMs = int(qMin<qint64>(left, SqliteBusyTimeoutMs));
        return runSql(m_db, QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeoutMs),
                      QStringLiteral("setting the busy timeout"), error);
    }
    // 0 would mean no limit at all.
    return runSql(m_db, QStringLiteral("SELECT set_config('lock_timeout', '%1', false),"
                                       " set_config('statement_timeout', '%1', false)").arg(qMax<qint64>(1, left)),
                  QStringLiteral("setting the lock and statement timeouts"), error);
}

} // namespace seatwatch
