/*
 * Reads the collector settings in programFolder, then turns their archive entry into location; the
 * first step that fails gives false.
 */
#include "explorer/ArchiveSettingsFile.h"

#include "data/CollectorSettings.h"

namespace seatwatch {

bool readArchiveLocation(const QString &programFolder, ArchiveLocation &location, QString *error)
{
    CollectorSettings settings;
    if (!readCollectorSettings(programFolder, settings, error))
        return false;
    if (parseArchiveSetting(settings.archive, programFolder, location, error))
        return true;
    // Only a parse error gets the file name put in front; a read error passes through as the
    // reader gave it.
    if (error)
        *error = QStringLiteral("getLicData.conf: ") + *error;
    return false;
}

} // namespace seatwatch
