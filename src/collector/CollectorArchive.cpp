#include "collector/CollectorArchive.h"

#include "data/LicLineWriter.h"

#include <QFile>

namespace seatwatch {

CollectorArchive::CollectorArchive(QString programFolder, QString setting)
    : m_programFolder(std::move(programFolder)), m_setting(std::move(setting))
{
    ArchiveLocation location;
    m_off = parseArchiveSetting(m_setting, m_programFolder, location, nullptr)
        && location.kind == ArchiveLocation::Kind::Off;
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
    if (!open(error))
        return false;
    QVector<ArchiveSample> today;
    ImportReport ignored;
    QFile file(dayFileName);
    if (file.open(QIODevice::ReadOnly) && !readDayFile(file, dayFileName, today, ignored, error))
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
