#pragma once
// The collector's side of the sample archive: after a day-file line is written, the archive
// gets that sample and every sample of the same day file it lacks (so a run after an outage
// catches up), all in one transaction. The day file stays the record: a failure here returns
// false and a reason, the day file is untouched, and the caller exits "sample stored; archive
// not updated".
#include "archive/ArchiveImport.h"
#include "archive/SampleArchive.h"
#include "data/oxLicenseTypes.h"

#include <memory>

namespace seatwatch {

class CollectorArchive {
public:
    CollectorArchive(QString programFolder, QString setting);

    bool isOff() const { return m_off; }
    // Stores sample (written to dayFileName just before) and what the day file holds that the
    // archive lacks. Opens the archive on first use.
    bool archive(const LicData &sample, const QString &dayFileName, QString *error);
    // --import: every day file of folder.
    bool importFolder(const QString &folder, ImportReport &report, QString *error);

private:
    bool open(QString *error);
    bool storeWithCatchUp(const ArchiveSample &latest, const QString &dayFileName, QString *error);

    QString m_programFolder;
    QString m_setting;
    bool m_off = false;
    ArchiveLocation m_location;
    std::unique_ptr<SampleArchive> m_archive;
};

} // namespace seatwatch
