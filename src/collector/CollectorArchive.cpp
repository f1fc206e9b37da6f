#include "collector/CollectorArchive.h"

#include "data/LicLineWriter.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

namespace seatwatch {

CollectorArchive::CollectorArchive(QString programFolder, QString setting)
    : m_programFolder(std::move(programFolder)), m_setting(std::move(setting))
{
    m_off = parseArchiveSetting(m_setting, m_programFolder, m_location, nullptr)
        && m_location.kind == ArchiveLocation::Kind::Off;
}

bool CollectorArchive::open(QString *error)
{
    if (m_archive)
        return true;
    if (!parseArchiveSetting(m_setting, m_programFolder, m_location, error))
        return false;
    auto archive = std::make_unique<SampleArchive>();
    if (!archive->open(m_location, error))
        return false;
    m_archive = std::move(archive);
    return true;
}

bool CollectorArchive::archive(const LicData &sample, const QString &dayFileName, QString *error)
{
    if (m_off)
        return true;
    // The sample as its day-file line reads back, so archive rows always match the lines.
    ArchiveSample latest;
    QString reason;
    if (!parseDayFileLine(QString::fromUtf8(formatLicLine(sample)).chopped(2), latest, &reason)) {
        if (error)
            *error = QStringLiteral("the sample cannot be archived: ") + reason;
        return false;
    }
    // SQLite answers a few write races at once instead of waiting for its busy timeout (a
    // read snapshot another collector's commit made stale, a new file's journal mode being
    // set elsewhere). Such a race passes on a fresh connection; rows are upserts, so a second
    // try stores nothing twice. A server outage is not tried again: it would only delay.
    constexpr int SqliteTries = 5;
    for (int attempt = 1;; ++attempt) {
        QString reason;
        if (storeWithCatchUp(latest, dayFileName, &reason))
            return true;
        if (m_location.kind != ArchiveLocation::Kind::Sqlite || attempt == SqliteTries) {
            if (error)
                *error = reason;
            return false;
        }
        m_archive.reset();
        QThread::msleep(static_cast<unsigned long>(20 * attempt + QRandomGenerator::global()->bounded(30)));
    }
}

bool CollectorArchive::storeWithCatchUp(const ArchiveSample &latest, const QString &dayFileName, QString *error)
{
    if (!open(error))
        return false;
    QVector<ArchiveSample> today;
    ImportReport ignored;
    QFile file;
    if (openRegularFile(file, dayFileName, QIODevice::ReadOnly, nullptr)
        && !readDayFile(file, dayFileName, today, ignored, error))
        return false;
    QVector<ArchiveSample> batch;
    if (!m_archive->missingSamples(today, batch, error))
        return false;
    batch.append(latest); // last, so it replaces an earlier sample of the same minute
    return m_archive->storeBatch(batch, error);
}

bool CollectorArchive::importFolder(const QString &folder, ImportReport &report, QString *error)
{
    if (m_off) {
        if (error)
            *error = QStringLiteral("archive=off in getLicData.conf: there is no archive to import into");
        return false;
    }
    return open(error) && importDayFiles(*m_archive, folder, report, error);
}

} // namespace seatwatch
