#include "collector/CollectorArchive.h"

#include "archive/ArchiveSchema.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/LineSource.h"
#include "data/ProgramFolder.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace seatwatch {

QList<std::pair<QString, QString>> CatchUp::logLines() const
{
    QList<std::pair<QString, QString>> lines;
    for (const QString &line : badLines)
        lines.append({QStringLiteral("warning"), QStringLiteral("not archived, not a sample: ") + line});
    if (samples > 0)
        lines.append({QStringLiteral("archive"), QStringLiteral("caught up %1 sample(s) missed since %2")
                                                     .arg(samples)
                                                     .arg(from.toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
    return lines;
}

CollectorArchive::CollectorArchive(QString programFolder, ArchiveLocation location, int catchupDays)
    : m_programFolder(std::move(programFolder)), m_catchupDays(catchupDays), m_location(std::move(location))
{
}

bool CollectorArchive::open(QString *error)
{
    if (m_archive)
        return true;
    auto archive = std::make_unique<SampleArchive>();
    archive->setDeadline(m_deadline);
    int version = 0;
    if (!archive->openUnmigrated(m_location, version, error))
        return false;
    m_fromVersion = version < ArchiveSchemaVersion ? version : 0;
    m_archive = std::move(archive);
    return true;
}

bool CollectorArchive::openForMigration(int &version, QString *error)
{
    if (!open(error))
        return false;
    version = m_fromVersion > 0 ? m_fromVersion : ArchiveSchemaVersion;
    return true;
}

bool CollectorArchive::migrate(QString *error)
{
    if (!open(error))
        return false;
    if (m_archive->migrate(error)) {
        m_fromVersion = 0;
        return true;
    }
    m_archive.reset();
    return false;
}

bool CollectorArchive::sampleOf(const LicData &sample, const LicReport &report, ArchiveSample &archived, QString *error)
{
    // The day file's own texts (already cleaned as the line holds them), so rows match lines.
    if (!archiveSample(sample, archived)) {
        if (error)
            *error = QStringLiteral("the sample cannot be archived: its date or time is not one");
        return false;
    }
    archived.deniedTotal = report.deniedTotal;
    archived.revokedTotal = report.revokedTotal;
    archived.countingSince = report.countingSince;
    archived.expiryKnown = report.expiryKnown;
    archived.earliestExpiry = report.earliestExpiry;
    return true;
}

bool CollectorArchive::archive(const ArchiveSample &latest, QString *error)
{
    m_catchUp = CatchUp();
    if (isOff())
        return true;
    // SQLite answers a few write races at once instead of waiting for its busy timeout (a
    // read snapshot another collector's commit made stale, a new file's journal mode being
    // set elsewhere). Such a race passes on a fresh connection; rows are upserts, so a second
    // try stores nothing twice. A server outage is not tried again: it would only delay; nor is
    // anything once the run's deadline has passed.
    constexpr int SqliteTries = 5;
    for (int attempt = 1;; ++attempt) {
        QString reason;
        if (storeWithCatchUp(latest, &reason))
            return true;
        m_catchUp = CatchUp();
        if (m_location.kind != ArchiveLocation::Kind::Sqlite || attempt == SqliteTries || m_deadline.isSpent()) {
            if (error)
                *error = reason;
            return false;
        }
        m_archive.reset();
        const qint64 pause = 20 * attempt + QRandomGenerator::global()->bounded(30);
        QThread::msleep(static_cast<unsigned long>(m_deadline.clampMs(pause)));
    }
}

// The samples of day's file from lastArchived's minute on (all of them when it is invalid).
// Lines that are no sample are named when they come after the last archived sample, so each
// is named once rather than on every run.
void CollectorArchive::readCandidates(const QDate &day, const QDateTime &lastArchived,
                                      QVector<ArchiveSample> &candidates)
{
    const QString fileName = ProgramFolder(m_programFolder).dayFile(day);
    QFile file;
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, nullptr))
        return; // no samples that day (or no regular file: nothing read through a planted link)
    LineSource lines(file);
    QByteArrayView bytes;
    int number = 0;
    QStringList unseen;
    while (lines.next(bytes)) {
        ++number;
        ArchiveSample s;
        QString reason, detail;
        if (!parseDayFileLine(decodeLine(bytes.toByteArray()), s, &reason, &detail)) {
            unseen.append(QStringLiteral("%1 line %2: %3").arg(QFileInfo(fileName).fileName()).arg(number).arg(reason));
            continue;
        }
        if (lastArchived.isValid() && s.takenAt <= lastArchived)
            unseen.clear();
        if (s.takenAt.date() == day) // a day file's name has no year: last year's lines stay out
            candidates.append(s);
    }
    m_catchUp.badLines += unseen;
}

bool CollectorArchive::storeWithCatchUp(const ArchiveSample &latest, QString *error)
{
    if (!open(error))
        return false;
    if (needsMigration())
        return true; // stored after the migration, from the day file and this sample
    m_archive->setDeadline(m_deadline);
    if (!m_archive->limitWaits(error))
        return false;
    QDateTime last;
    if (!m_archive->lastSampleTime(latest.host, last, error))
        return false;
    // Whole day files from the last archived sample's day on: the archive is asked which of
    // their samples it lacks, so a line added out of order that day is caught up as well.
    const QDate today = latest.takenAt.date();
    QDate from = today.addDays(-m_catchupDays);
    if (last.isValid() && last.date() > from)
        from = qMin(last.date(), today);
    QVector<ArchiveSample> candidates;
    for (QDate day = from; day <= today; day = day.addDays(1))
        readCandidates(day, last, candidates);
    QVector<ArchiveSample> batch;
    if (!m_archive->missingSamples(candidates, batch, error))
        return false;
    for (const ArchiveSample &s : std::as_const(batch)) {
        if (s.host == latest.host && s.takenAt == latest.takenAt)
            continue;
        ++m_catchUp.samples;
        if (!m_catchUp.from.isValid() || s.takenAt < m_catchUp.from)
            m_catchUp.from = s.takenAt;
    }
    batch.append(latest); // last, so it replaces an earlier sample of the same minute
    return m_archive->storeBatch(batch, error);
}

bool CollectorArchive::importFolder(const QString &folder, ImportReport &report, QString *error)
{
    if (isOff()) {
        if (error)
            *error = QStringLiteral("archive=off in getLicData.conf: there is no archive to import into");
        return false;
    }
    return open(error) && importDayFiles(*m_archive, folder, report, error);
}

} // namespace seatwatch
