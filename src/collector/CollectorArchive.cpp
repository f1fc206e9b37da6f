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

#include <algorithm>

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

CollectorArchive::CollectorArchive(ProgramFolder programFolder, ArchiveLocation location, int catchupDays)
    : m_programFolder(std::move(programFolder)), m_catchupDays(catchupDays), m_location(std::move(location))
{
}

bool CollectorArchive::open(QString *error)
{
    if (m_archive)
        return true;
    std::unique_ptr<SampleArchive> archive;
    int version = 0;
    // Opened ahead, the connection's waits were cut to the time left back then: cut again.
    const bool openedAhead = m_opener != nullptr;
    if (openedAhead) {
        const std::unique_ptr<ArchiveOpener> opener = std::move(m_opener);
        if (!opener->take(archive, version, error))
            return false;
    } else {
        archive = std::make_unique<SampleArchive>();
        archive->setDeadline(m_deadline);
        if (!archive->openUnmigrated(m_location, version, error))
            return false;
    }
    m_fromVersion = version < ArchiveSchemaVersion ? version : 0;
    m_archive = std::move(archive);
    m_freshlyOpened = !openedAhead;
    return true;
}

void CollectorArchive::openAhead()
{
    if (m_location.kind == ArchiveLocation::Kind::Postgres && !m_archive && !m_opener)
        m_opener = std::make_unique<ArchiveOpener>(m_location, m_deadline);
}

bool CollectorArchive::openForMigration(int &version, QString *error)
{
    if (!open(error))
        return false;
    version = m_fromVersion > 0 ? m_fromVersion : ArchiveSchemaVersion;
    return true;
}

bool CollectorArchive::migrate(QString *error, const MigrationStepHook &afterStep)
{
    if (!open(error))
        return false;
    if (m_archive->migrate(error, afterStep)) {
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
    // Into the archive's clock (naive wall-clock time), as the sample's own time is.
    if (report.countingSince.isValid())
        archived.countingSince = naiveTime(report.countingSince.date(), report.countingSince.time());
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

// The samples of day's file from resumeAt's offset on (the whole file without a mark). Lines
// that are no sample are named when they come after the last archived sample (all of those
// after a mark: they are new), so each is named once rather than on every run.
bool CollectorArchive::readCandidates(const QDate &day, const QDateTime &lastArchived, const CatchUpMark *resumeAt,
                                      QVector<ArchiveSample> &candidates, DayEnd &end)
{
    end = DayEnd();
    const QString fileName = ProgramFolder(m_programFolder).dayFile(day);
    QFile file;
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, nullptr))
        return !resumeAt; // no samples that day (or no regular file: nothing read through a planted link)
    qint64 start = 0;
    const QByteArray identity = fileIdentity(file, fileName);
    if (resumeAt) {
        // The same file as when the mark was set (not one put in its place), as long at least,
        // with the same bytes before the mark.
        const qsizetype n = resumeAt->lastBytes.size();
        if (identity != resumeAt->file || file.size() < resumeAt->offset || !file.seek(resumeAt->offset - n)
            || file.read(n) != resumeAt->lastBytes)
            return false;
        start = resumeAt->offset;
        // A CR LF whose LF came after the mark was set (no whole line is written that way).
        if (resumeAt->lastBytes.endsWith('\r') && file.peek(1) == "\n" && file.read(1).size() == 1)
            ++start;
    }
    LineSource lines(file);
    QByteArrayView bytes;
    int number = resumeAt ? resumeAt->lines : 0;
    QStringList unseen;
    qsizetype lastLine = 0;
    while (lines.next(bytes)) {
        ++number;
        lastLine = bytes.size();
        // The run's own line (or another of its host and minute, which it replaces anyway): not
        // parsed again, as it may list hundreds of users.
        if (!m_ownLineStart.isEmpty() && bytes.startsWith(m_ownLineStart))
            continue;
        ArchiveSample s;
        QString reason, detail;
        if (!parseDayFileLine(decodeLine(bytes.toByteArray()), s, &reason, &detail)) {
            unseen.append(QStringLiteral("%1 line %2: %3").arg(QFileInfo(fileName).fileName()).arg(number).arg(reason));
            continue;
        }
        if (!resumeAt && lastArchived.isValid() && s.takenAt <= lastArchived)
            unseen.clear();
        if (s.takenAt.date() == day) // a day file's name has no year: last year's lines stay out
            candidates.append(s);
    }
    m_catchUp.badLines += unseen;
    if (lines.failed())
        return true; // not read to its end: no mark
    // The mark goes after the last whole line: a last line without its CR may still be growing.
    end.offset = file.pos();
    end.lines = number;
    if (end.offset > start) {
        // CR LF or a lone CR ends a line; a lone LF does not (the store turns it into CR LF).
        const qint64 tail = qMin<qint64>(2, end.offset - start);
        if (!file.seek(end.offset - tail)) {
            end = DayEnd();
            return true;
        }
        const QByteArray last = file.read(tail);
        if (!last.endsWith('\r') && !last.endsWith("\r\n")) {
            end.offset -= lastLine;
            --end.lines;
        }
    }
    if (end.offset > 0 && file.seek(qMax<qint64>(0, end.offset - CatchUpMark::LastBytes)))
        end.lastBytes = file.read(end.offset - file.pos());
    end.file = identity;
    if (end.lastBytes.isEmpty() || end.file.isEmpty())
        end = DayEnd();
    return true;
}

// A mark is used only when it was set for this archive, lies within the days the catch-up
// reads, and the archive still holds the host's latest sample it had then (an archive restored
// from an older copy has lost rows the day file must give back).
bool CollectorArchive::markFits(const CatchUpMark &mark, const QDateTime &lastArchived, const QDate &from,
                                const QDate &today) const
{
    return mark.isValid() && mark.archive == m_location.describe() && mark.day >= from && mark.day <= today
        && lastArchived.isValid() && lastArchived >= mark.lastArchived;
}

bool CollectorArchive::storeWithCatchUp(const ArchiveSample &latest, QString *error)
{
    if (!open(error))
        return false;
    if (needsMigration())
        return true; // stored after the migration, from the day file and this sample
    m_archive->setDeadline(m_deadline);
    // Opened just now, the connection's waits were cut to this deadline already.
    if (!m_freshlyOpened && !m_archive->limitWaits(error))
        return false;
    m_freshlyOpened = false;
    QDateTime last;
    if (!m_archive->lastSampleTime(latest.host, last, error))
        return false;
    // Day files from the last archived sample's day on: from where the last catch-up ended when
    // the mark fits, else whole, and the archive is asked which of their samples it lacks, so a
    // line added out of order is caught up as well.
    const QDate today = latest.takenAt.date();
    QDate from = today.addDays(-m_catchupDays);
    if (last.isValid() && last.date() > from)
        from = qMin(last.date(), today);
    m_ownLineStart = (latest.takenAt.toString(QStringLiteral("MM-dd-yyyy;HH:mm;")) + latest.host + QLatin1Char(';')).toUtf8();
    CatchUpMark mark;
    if (!readCatchUpMark(m_programFolder, latest.host, mark, nullptr))
        mark = CatchUpMark(); // unreadable: read the day files whole
    const bool resume = markFits(mark, last, today.addDays(-m_catchupDays), today);
    QVector<ArchiveSample> candidates;
    DayEnd end;
    for (QDate day = resume ? mark.day : from; day <= today; day = day.addDays(1)) {
        if (!readCandidates(day, last, resume && day == mark.day ? &mark : nullptr, candidates, end)) {
            // The day file changed before the mark: read every day whole, as without one.
            candidates.clear();
            m_catchUp.badLines.clear();
            for (QDate d = from; d <= today; d = d.addDays(1))
                readCandidates(d, last, nullptr, candidates, end);
            break;
        }
    }
    // The run's own line is stored anyway: the archive is asked only about other lines.
    QVector<ArchiveSample> batch;
    const bool onlyLatest = std::all_of(candidates.cbegin(), candidates.cend(), [&latest](const ArchiveSample &s) {
        return s.host == latest.host && s.takenAt == latest.takenAt;
    });
    if (!onlyLatest && !m_archive->missingSamples(candidates, batch, error))
        return false;
    QDateTime newest = qMax(last, latest.takenAt);
    for (const ArchiveSample &s : std::as_const(batch)) {
        if (s.host == latest.host)
            newest = qMax(newest, s.takenAt);
        if (s.host == latest.host && s.takenAt == latest.takenAt)
            continue;
        ++m_catchUp.samples;
        if (!m_catchUp.from.isValid() || s.takenAt < m_catchUp.from)
            m_catchUp.from = s.takenAt;
    }
    batch.append(latest); // last, so it replaces an earlier sample of the same minute
    if (!m_archive->storeBatch(batch, error))
        return false;
    // Every line of today's file up to its end is in the archive now. Kept for speed only: a
    // mark that cannot be written leaves the older one, which still fits.
    if (end.offset > 0)
        writeCatchUpMark(m_programFolder, latest.host,
                         {m_location.describe(), today, end.file, end.offset, end.lines, end.lastBytes, newest},
                         nullptr);
    return true;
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

bool CollectorArchive::storeSamples(const QVector<ArchiveSample> &samples, QString *error)
{
    if (isOff() || samples.isEmpty())
        return true;
    return migrate(error) && m_archive->storeBatch(samples, error);
}

} // namespace seatwatch
