#pragma once
// The daily summary behind "getLicData --report": per licence host, the samples of one date
// from that date's day file (a day file holds no year in its name, so only lines that carry
// the date count), their peak and when it came first, the average in use, the minutes with
// no licence free (each such sample covers the time to the host's next sample, the last one
// none) and the distinct users. Summaries are built one sample at a time, so a day file of any
// length costs memory only for its hosts and users; reading reports a file that cannot be read
// (or is no regular file) as false + reason, and counts lines that are not samples.
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace seatwatch {

struct DaySummary {
    QString host;
    QDate date;
    int samples = 0;
    int maxLicences = 0;
    int peakInUse = 0;
    QString peakTime; // HH:MM of the first peak sample
    double averageInUse = 0;
    int minutesAtMax = 0;
    int distinctUsers = 0;
    // Denials and revocations over the day, from the archive (the day file holds no totals);
    // unset when unknown: written "unknown" in text, empty in CSV, null in JSON.
    std::optional<qint64> denied;
    std::optional<qint64> revoked;
};

enum class ReportFormat { Text, Csv, Json };

bool parseReportFormat(const QString &text, ReportFormat &format);

// The summaries of one date, fed sample by sample in file order; other dates are ignored.
class DaySummarizer {
public:
    explicit DaySummarizer(const QDate &date);
    void add(const LicData &sample);
    // One summary per host, in the order the hosts first appear.
    QList<DaySummary> summaries() const;

private:
    struct Host {
        DaySummary summary;
        qint64 sum = 0;
        QSet<QString> users;
        QString lastTime; // the previous sample's time, and whether it had no licence free
        bool lastAtMax = false;
    };
    QDate m_date;
    QString m_dateText;
    QList<Host> m_hosts;
    QHash<QString, qsizetype> m_index;
};

QList<DaySummary> summarizeDay(const LicTable &samples, const QDate &date);

QByteArray formatDaySummaries(const QList<DaySummary> &summaries, ReportFormat format);

// Every line of the day file that parseSampleLine takes as a sample (the import's rule too) goes
// to summary; *skipped counts the other lines but empty ones. A missing file adds nothing and is
// no failure.
bool summarizeDayFile(const QString &fileName, DaySummarizer &summary, int *skipped, QString *error);

// What a --report run prints; the caller writes it out and chooses the exit code.
struct DayReport {
    QByteArray text; // the date's summaries, for standard output; empty when there are none
    QString reason;  // why there are none: the day file cannot be read, or has no sample of the date
    QString notice;  // beside either: how many lines of the day file are not samples, or empty
};

// Fills a summary's denied and revoked (from the archive); may leave them unknown.
using DayEvents = std::function<void(DaySummary &summary)>;

// The date's report from its day file below programFolder; a missing file is a day without samples.
DayReport dayReport(const QString &programFolder, const QDate &date, ReportFormat format,
                    const DayEvents &events = {});

} // namespace seatwatch
