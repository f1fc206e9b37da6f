#pragma once
// The parts of a licence report a sample can do without: the statistics block's running
// totals and the LICENSES table's expiry dates, fed line by line by parseLicReport. Nothing
// read here fails a report: what cannot be read stays unknown (never 0) and leaves a short
// reason in LicReport::skipped, at most a handful per report.
#include "collector/LicReportParser.h"

namespace seatwatch {

class LicReportExtras {
public:
    // A "N licenses denied|revoked since ..." or "Running since ..." line, wherever it
    // stands; false when the line is neither.
    bool readTotalsLine(const QString &line, int lineNo);
    void statisticsHeader() { m_blockSeen = true; }
    // Any other line inside the statistics block.
    void unreadStatisticsLine(const QString &line, int lineNo);
    // The LICENSES table's column header ("Max-Users  Expires ..."), which starts the table
    // even without its heading.
    static bool isLicenceHeader(const QString &line);
    // A line inside the LICENSES table (its column header is read past).
    void readLicenceLine(const QString &line, int lineNo);

    // Sets the totals, countingSince, the expiry and skipped of r.
    void finish(LicReport &r) const;

private:
    struct Total {
        std::optional<qint64> value;
        QDateTime since;
        bool sinceHasTime = false;
    };
    void skip(const QString &reason);

    Total m_denied, m_revoked;
    QDateTime m_running;
    bool m_runningHasTime = false;
    bool m_blockSeen = false;
    bool m_anyExpiry = false;
    QDate m_earliest;
    QStringList m_skipped;
    int m_skippedMore = 0;
};

} // namespace seatwatch
