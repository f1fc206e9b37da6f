#pragma once
// The archive that getLicData.conf in the program's folder names, read with the collector's
// own settings reader so both agree on what the file means. A file that cannot be read, is
// invalid or names no valid archive gives false and a reason naming getLicData.conf.
#include "archive/ArchiveLocation.h"

namespace seatwatch {

bool readArchiveLocation(const QString &programFolder, ArchiveLocation &location, QString *error);

} // namespace seatwatch
