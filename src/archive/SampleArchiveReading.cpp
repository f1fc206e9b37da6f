// The archive opened for reading only, as the explorer does: nothing is created, migrated or
// written, whoever may or may not write the file and its folder.
#include "archive/SampleArchive.h"

#include "archive/ArchiveSchema.h"

#include <QFileInfo>
#include <QUrl>

namespace seatwatch {

bool SampleArchive::openForReading(const ArchiveLocation &location, int statementTimeoutMs, QString *error)
{
    close();
    m_readOnly = true;
    m_statementTimeoutMs = qMax(0, statementTimeoutMs);
    if (!connect(location, error))
        return false;
    int version = 0;
    QString reason;
    if (!readSchemaVersion(m_db, version, &reason))
        reason = QStringLiteral("cannot read the archive %1: %2").arg(location.describe(), reason);
    else if (version == 0)
        reason = QStringLiteral("the archive %1 holds no samples yet: the collector sets it up with its first sample")
                     .arg(location.describe());
    else if (version < ArchiveSchemaVersion)
        reason = QStringLiteral("the archive %1 has schema version %2 and this program reads version %3: "
                                "run getLicData --migrate (or let the collector store its next sample)")
                     .arg(location.describe()).arg(version).arg(ArchiveSchemaVersion);
    else if (version > ArchiveSchemaVersion)
        reason = QStringLiteral("the archive %1 has schema version %2 and this program reads versions up to %3: "
                                "it was written by a newer Seatwatch")
                     .arg(location.describe()).arg(version).arg(ArchiveSchemaVersion);
    else
        return true;
    if (error)
        *error = reason;
    close();
    return false;
}

// Read-only, SQLite still needs the WAL's shared-memory file. A writer leaves it (and the WAL)
// behind when it closes; where they are missing, a reader that may not create files in the
// folder is refused. No -wal file means every commit is in the main file, so it is then read as
// an immutable file.
bool SampleArchive::connectSqliteForReading(const ArchiveLocation &location, QString *error)
{
    const QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(m_statementTimeoutMs);
    const QString probe = QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
    const QString purpose = QStringLiteral("reading");
    m_db.setDatabaseName(location.sqlitePath);
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        if (error)
            *error = QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), sqlErrorText(m_db.lastError()));
        close();
        return false;
    }
    QString reason;
    if (runSql(m_db, probe, purpose, &reason))
        return true;
    m_db.close();
    if (!QFileInfo::exists(location.sqlitePath + QStringLiteral("-wal"))) {
        QUrl uri = QUrl::fromLocalFile(location.sqlitePath);
        uri.setQuery(QStringLiteral("immutable=1"));
        m_db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        m_db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        if (m_db.open() && runSql(m_db, probe, purpose, &reason))
            return true;
    }
    if (error)
        *error = QStringLiteral("cannot open the archive %1: %2").arg(location.describe(), reason);
    close();
    return false;
}

} // namespace seatwatch
