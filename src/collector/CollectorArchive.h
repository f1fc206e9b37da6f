#pragma once
// The collector's side of the sample archive: after a day-file line is written, the archive
// gets that sample and every sample it lacks from the day files since this host's last
// archived sample (at most catchup_days back, across midnight and month ends), all in one
// transaction, so a run after an outage catches up. The day file stays the record: a failure
// here returns false and a reason, the day files are untouched, and the caller exits "sample
// stored; archive not updated". Every wait is bounded by the run's deadline. Where the last
// catch-up ended is kept (CatchUpMark), so a run reads only the lines added since, unless the
// mark no longer fits the day file or the archive.
#include "data/ProgramFolder.h"
#include "archive/ArchiveImport.h"
#include "archive/ArchiveOpener.h"
#include "archive/SampleArchive.h"
#include "collector/CatchUpMark.h"
#include "collector/LicReportParser.h"
#include "data/oxLicenseTypes.h"
#include "util/RunDeadline.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace seatwatch {

// What the last archive() added besides its own sample, for the log.
struct CatchUp {
    qint64 samples = 0;     // missed samples stored
    QDateTime from;         // the earliest of them
    QStringList badLines;   // "curData12_5.txt line 4: date is not mm-dd-yyyy", not seen before

    // What the log says of it: kind ("warning", "archive") and text, one pair a line.
    QList<std::pair<QString, QString>> logLines() const;
};

class CollectorArchive {
public:
    CollectorArchive(ProgramFolder programFolder, ArchiveLocation location, int catchupDays = 7);

    bool isOff() const { return m_location.kind == ArchiveLocation::Kind::Off; }
    void setDeadline(const RunDeadline &deadline)
    {
        m_deadline = deadline;
        m_freshlyOpened = false; // an open connection's waits follow the old deadline
    }
    // A server archive starts connecting now, on a thread of its own and under the current
    // deadline, while the run takes its sample; the first archive() waits for it. Only a server
    // is worth it: an SQLite file opens in a moment.
    void openAhead();
    // The archive's sample of a day-file sample and the report it came from: the same texts as
    // the line, plus the report's totals and expiry.
    static bool sampleOf(const LicData &sample, const LicReport &report, ArchiveSample &archived, QString *error);
    // Stores sample (written to its day file just before) and what the day files hold that the
    // archive lacks. Opens the archive on first use. An archive of an older schema is left
    // alone (nothing stored, no failure): see needsMigration().
    bool archive(const ArchiveSample &sample, QString *error);
    // After archive(): the archive waits for migrate(), which the run calls outside its deadline.
    bool needsMigration() const { return m_fromVersion > 0; }
    int versionBeforeMigration() const { return m_fromVersion; }
    // Opens the archive without migrating it; version: its schema version before any migration.
    bool openForMigration(int &version, QString *error);
    const ArchiveLocation &location() const { return m_location; }
    // Opens the archive if need be and migrates it, however long that takes (--migrate too).
    bool migrate(QString *error, const MigrationStepHook &afterStep = {});
    const CatchUp &lastCatchUp() const { return m_catchUp; }
    // A long-running caller's one connection, opened and migrated by it, used instead of one of
    // this object's own (null: none, the next archive() opens its own).
    void useConnection(std::shared_ptr<SampleArchive> connection)
    {
        m_archive = std::move(connection);
        m_fromVersion = 0;
        m_freshlyOpened = false;
    }
    // --import: every day file of folder.
    bool importFolder(const QString &folder, ImportReport &report, QString *error);
    // Stores samples as they are, without a catch-up from the day files, in one transaction
    // (--backfill's invented history, which knows its reports' totals). Migrates first.
    bool storeSamples(const QVector<ArchiveSample> &samples, QString *error);

private:
    // How far a day file was read: the byte after its last whole line, and the bytes before it.
    struct DayEnd {
        QByteArray file; // fileIdentity
        qint64 offset = 0;
        int lines = 0;
        QByteArray lastBytes;
    };

    bool open(QString *error);
    bool storeWithCatchUp(const ArchiveSample &latest, QString *error);
    // False when resumeAt (a mark of this day) does not fit the file: nothing is added then.
    bool readCandidates(const QDate &day, const QDateTime &lastArchived, const CatchUpMark *resumeAt,
                        QVector<ArchiveSample> &candidates, DayEnd &end);
    bool markFits(const CatchUpMark &mark, const QDateTime &lastArchived, const QDate &from, const QDate &today) const;

    ProgramFolder m_programFolder;
    int m_catchupDays;
    ArchiveLocation m_location;
    RunDeadline m_deadline;
    CatchUp m_catchUp;
    std::shared_ptr<SampleArchive> m_archive;
    std::unique_ptr<ArchiveOpener> m_opener; // openAhead()'s, until open() takes it
    int m_fromVersion = 0; // the archive's version while it waits for migrate(); 0: none waits
    bool m_freshlyOpened = false; // opened under the current deadline: its waits are cut already
    QByteArray m_ownLineStart;    // "MM-dd-yyyy;HH:mm;host;" of the sample being stored
};

} // namespace seatwatch
