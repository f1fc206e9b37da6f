#pragma once
// The daily report's denials and revocations, read from the archive named in getLicData.conf
// (the day file holds no totals). Opening fails with a reason when there is nothing to read
// (archive=off, an unreadable settings file, an archive that cannot be reached or has an older
// schema); a failure while filling leaves the figures unknown and keeps the first reason.
// Nothing here writes.
#include "archive/SampleArchive.h"
#include "collector/DailyReport.h"

namespace seatwatch {

class ReportEvents {
public:
    bool open(const QString &programFolder, QString *reason);
    // Sets summary's denied and revoked for its host and date, when the archive knows them.
    void fill(DaySummary &summary);
    const QString &failure() const { return m_failure; }

private:
    SampleArchive m_archive;
    QString m_failure;
};

} // namespace seatwatch
