#pragma once
// The archive's schema and its migrations. schema_version holds one row per migration
// applied; at connect the missing ones are applied in order inside one transaction, so a
// failed migration leaves the archive at its former version with every row kept. An archive
// newer than this program is refused rather than written in a form it does not know.
#include "archive/ArchiveSql.h"

#include <functional>

namespace seatwatch {

constexpr int ArchiveSchemaVersion = 9;

// 0 for an archive without schema_version (a new, empty database).
bool readSchemaVersion(QSqlDatabase &db, int &version, QString *error);

// Called inside the migration's transaction after each version is applied, with that version.
using MigrationStepHook = std::function<void(int version)>;

// Applies the migrations after the archive's version up to targetVersion (tests stop early
// to build an archive of an older version).
bool migrateArchive(QSqlDatabase &db, ArchiveDialect dialect, int targetVersion, QString *error,
                    const MigrationStepHook &afterStep = {});

} // namespace seatwatch
