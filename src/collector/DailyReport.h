#pragma once
// The daily summary behind "getLicData --report": per licence host, the samples of one date
// from that date's day file (a day file holds no year in its name, so only lines that carry
// the date count), their peak and when it came first, the average in use, the minutes with
// no licence free, the distinct users and the top users by hours; time is counted by the one
// rule of data/SampleCoverage.h. Summaries are built one sample at a time, so a day file of
// any length costs memory only for its hosts, users and distinct gaps between samples; reading
// reports a file that cannot be read (or is no regular file) as false + reason, and counts
// lines that are not samples.
#include "data/UserHours.h"
#include "data/oxLicenseTypes.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace seatwatch {

// How many users a summary names, by hours held.
constexpr int TopUserCount = 5;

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
    QList<UserHours> topUsers; // most hours first, then by name; at most TopUserCount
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
    // A sample's cover is known only once the next sample and the host's period are: each
    // sample leaves its gap to the next one, counted per distinct gap, for every user it names
    // and for "no licence free"; summaries() turns the gaps into covered time.
    using Gaps = QHash<qint64, int>;
    struct Host {
        DaySummary summary;
        qint64 sum = 0;
        QVector<QDateTime> times;
        QDateTime lastTime; // the previous sample: its time, users and whether none was free
        QStringList lastUsers;
        bool lastAtMax = false;
        Gaps atMaxGaps;
        QHash<QString, Gaps> userGaps;
    };
    static void closeSample(Host &h, qint64 gapSecs);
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
