/*
 * Summarizes one date's licence samples per host and writes the summaries as text, CSV or JSON.
 * dayReport opens the day file through summarizeDayFile. That function feeds every line
 * parseSampleLine accepts to a DaySummarizer, whose add keeps running totals and the gap from each
 * sample to the next. summaries() turns the gaps into covered time with medianGapSecs and coverOf
 * and picks the top users. The optional events callback then fills the denied and revoked counts,
 * and formatDaySummaries renders the list.
 */
#include "collector/DailyReport.h"

#include "data/DayFile.h"
#include "data/JsonText.h"
#include "data/LineSource.h"
#include "data/ProgramFolder.h"
#include "data/SampleCoverage.h"
#include "data/SampleCsv.h"
#include "data/SampleLine.h"
#include "util/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <functional>

namespace seatwatch {

namespace {

QString fixed2(double v) { return QString::number(v, 'f', 2); }

// An unset count is written as the given placeholder: "unknown" in text, empty in CSV and "null"
// in JSON.
QString countText(const std::optional<qint64> &count, const QString &unknown)
{
    return count ? QString::number(*count) : unknown;
}

// "user hours" pairs of the top users, each pair as pairFormat with %1 the user, %2 the hours.
QString topUsersText(const QList<UserHours> &users, const QString &pairFormat, const QString &separator,
                     const std::function<QString(const QString &)> &quote)
{
    // quote applies to the user only. JSON passes jsonString, while text and CSV keep the name as
    // it is. For example, alice with 2.5 hours and "%1:%2" gives "alice:2.50".
    QStringList pairs;
    for (const UserHours &u : users)
        pairs << pairFormat.arg(quote(u.user), fixed2(u.hours));
    return pairs.join(separator);
}

// One day into a text or JSON pattern: %1 the host as that format writes it, %2 the date,
// then the figures in DaySummary order. One arg call fills all, so a host holding "%3"
// stays as it is.
QString fillSummary(const QString &pattern, const QString &host, const QString &date, const DaySummary &s)
{
    // The argument order must match %3..%9 in every pattern: samples, max licences, peak, peak
    // time, average, minutes at max, distinct users.
    return pattern.arg(host, date, QString::number(s.samples), QString::number(s.maxLicences),
                       QString::number(s.peakInUse), s.peakTime, fixed2(s.averageInUse),
                       QString::number(s.minutesAtMax), QString::number(s.distinctUsers));
}

} // namespace

// Only the exact lowercase words are taken. Any other text returns false and leaves format
// unchanged.
bool parseReportFormat(const QString &text, ReportFormat &format)
{
    if (text == QLatin1String("text"))
        format = ReportFormat::Text;
    else if (text == QLatin1String("csv"))
        format = ReportFormat::Csv;
    else if (text == QLatin1String("json"))
        format = ReportFormat::Json;
    else
        return false;
    return true;
}

// Samples carry their date as month-day-year text, two digits each for month and day and four for
// the year. add compares that text with this one.
DaySummarizer::DaySummarizer(const QDate &date)
    : m_date(date), m_dateText(date.toString(QStringLiteral("MM-dd-yyyy")))
{
}

void DaySummarizer::add(const LicData &d)
{
    // A day file's name holds no year, so lines from other years are dropped by this string
    // comparison.
    if (d.TDate != m_dateText)
        return;
    auto found = m_index.constFind(d.LicHost);
    if (found == m_index.cend()) {
        // A new host's index is the list size before it is appended, so m_hosts keeps the order in
        // which hosts first appear.
        found = m_index.insert(d.LicHost, m_hosts.size());
        m_hosts.append(Host{});
        m_hosts.back().summary.host = d.LicHost;
        m_hosts.back().summary.date = m_date;
    }
    Host &h = m_hosts[*found];
    DaySummary &s = h.summary;
    const QDateTime when(m_date, sampleLineTime(d.TTime));
    // The previous sample is closed with the gap up to this one. If either time is invalid, the
    // gap is 0. For example, samples at 10:00 and 10:05 record a 300-second gap for the earlier
    // sample's users.
    if (!h.times.isEmpty()) // a line out of order has no gap: it covers one period, as a last one
        closeSample(h, when.isValid() && h.lastTime.isValid() ? h.lastTime.secsTo(when) : 0);
    // times always gains one entry per sample. An unreadable time repeats the last one, or is
    // midnight for the first sample.
    if (when.isValid())
        h.times.append(when);
    else
        h.times.append(h.times.isEmpty() ? QDateTime(m_date, QTime(0, 0)) : h.times.back());
    h.lastTime = when;
    // No free licence, including a negative count, counts as at max for the gap this sample
    // leaves.
    h.lastAtMax = d.AvailableLicense <= 0;
    h.lastUsers = d.ActiveUsers.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A user named twice in one sample is counted once for its gap.
    h.lastUsers.removeDuplicates();
    h.sum += d.CurrentUsers;
    s.maxLicences = std::max<int>(s.maxLicences, d.MaxLicense);
    // The strict > keeps the earliest time of the peak. The first sample always sets the peak,
    // even when its count is 0.
    if (s.samples == 0 || d.CurrentUsers > s.peakInUse) {
        s.peakInUse = d.CurrentUsers;
        s.peakTime = d.TTime;
    }
    ++s.samples;
}

void DaySummarizer::closeSample(Host &h, qint64 gapSecs)
{
    // A negative gap, from a line out of time order, counts as 0.
    const qint64 gap = std::max<qint64>(gapSecs, 0);
    // Gaps are counted per distinct length, so memory grows with distinct gaps, not with samples.
    if (h.lastAtMax)
        ++h.atMaxGaps[gap];
    for (const QString &u : std::as_const(h.lastUsers))
        ++h.userGaps[u][gap];
}

QList<DaySummary> DaySummarizer::summaries() const
{
    QList<DaySummary> out;
    // Each host is copied, so closing its last sample here leaves m_hosts untouched. summaries()
    // can therefore be called again with the same result.
    for (Host h : m_hosts) {
        closeSample(h, 0); // the last sample covers one period
        QVector<QDateTime> sorted = h.times;
        // medianGapSecs gets a time-ordered copy, while times keeps the file order.
        std::sort(sorted.begin(), sorted.end());
        const qint64 period = medianGapSecs(sorted);
        // The covered seconds are the sum of coverOf(gap, period) times how often that gap
        // occurred. If coverOf gives 300 for a 300-second gap, ten such gaps make 3000 s.
        const auto covered = [period](const Gaps &gaps) {
            qint64 secs = 0;
            for (auto g = gaps.cbegin(); g != gaps.cend(); ++g)
                secs += coverOf(g.key(), period) * g.value();
            return secs;
        };
        DaySummary s = h.summary;
        // Every host is created by add, which counts its sample, so samples is at least 1 here.
        s.averageInUse = double(h.sum) / double(s.samples);
        // Integer division truncates, so 3599 covered seconds make 59 minutes.
        s.minutesAtMax = static_cast<int>(covered(h.atMaxGaps) / 60);
        // Every sample is closed, including the last, so each user named in any sample has an
        // entry here.
        s.distinctUsers = static_cast<int>(h.userGaps.size());
        QList<QPair<qint64, QString>> byTime;
        for (auto u = h.userGaps.cbegin(); u != h.userGaps.cend(); ++u)
            byTime.append({covered(u.value()), u.key()});
        // Most covered seconds come first, and ties go by name in ascending order.
        std::sort(byTime.begin(), byTime.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (qsizetype i = 0; i < byTime.size() && i < TopUserCount; ++i)
            s.topUsers.append(UserHours{byTime[i].second, double(byTime[i].first) / 3600.0});
        out << s;
    }
    return out;
}

QList<DaySummary> summarizeDay(const LicTable &samples, const QDate &date)
{
    DaySummarizer summary(date);
    for (const LicData &d : samples)
        summary.add(d);
    return summary.summaries();
}

QByteArray formatDaySummaries(const QList<DaySummary> &summaries, ReportFormat format)
{
    QString out;
    // CSV always has its header line, so no summaries give the header alone.
    if (format == ReportFormat::Csv)
        out = QStringLiteral("host,date,samples,max_licences,peak_in_use,peak_time,average_in_use,minutes_at_max,"
                             "distinct_users,top_users,denied,revoked\n");
    // A single JSON summary is a bare object. Only two or more are wrapped in an array.
    if (format == ReportFormat::Json && summaries.size() > 1)
        out = QStringLiteral("[\n");
    for (qsizetype i = 0; i < summaries.size(); ++i) {
        const DaySummary &s = summaries[i];
        const QString date = s.date.toString(Qt::ISODate);
        if (format == ReportFormat::Text) {
            out += fillSummary(QStringLiteral("%1 on %2\n  samples          %3\n  max licences     %4\n"
                                              "  peak in use      %5 at %6\n  average in use   %7\n"
                                              "  minutes at max   %8\n  distinct users   %9\n"),
                               s.host, date, s);
            const QString top = topUsersText(s.topUsers, QStringLiteral("%1 %2"), QStringLiteral(", "),
                                             [](const QString &u) { return u; });
            // An empty top-user list is shown as "-".
            out += QStringLiteral("  top users        ") + (top.isEmpty() ? QStringLiteral("-") : top)
                + QLatin1Char('\n');
            out += QStringLiteral("  denied           %1\n  revoked          %2\n")
                       .arg(countText(s.denied, QStringLiteral("unknown")), countText(s.revoked, QStringLiteral("unknown")));
        } else if (format == ReportFormat::Csv) {
            // Only host and the top-user list go through csvField. The other fields are numbers,
            // the ISO date and the peak time.
            out += QStringList{csvField(s.host), date, QString::number(s.samples), QString::number(s.maxLicences),
                               QString::number(s.peakInUse), s.peakTime, fixed2(s.averageInUse),
                               QString::number(s.minutesAtMax), QString::number(s.distinctUsers),
                               csvField(topUsersText(s.topUsers, QStringLiteral("%1:%2"), QStringLiteral(" "),
                                                     [](const QString &u) { return u; })),
                               countText(s.denied, QString()), countText(s.revoked, QString())}
                       .join(QLatin1Char(','))
                + QLatin1Char('\n');
        } else {
            // %1 carries no quotes in the pattern, so jsonString supplies them around the host.
            out += fillSummary(QStringLiteral("{\"host\": %1, \"date\": \"%2\", \"samples\": %3, "
                                              "\"max_licences\": %4, \"peak_in_use\": %5, \"peak_time\": \"%6\", "
                                              "\"average_in_use\": %7, \"minutes_at_max\": %8, \"distinct_users\": %9"),
                               jsonString(s.host), date, s);
            out += QStringLiteral(", \"top_users\": [")
                + topUsersText(s.topUsers, QStringLiteral("{\"user\": %1, \"hours\": %2}"), QStringLiteral(", "), jsonString)
                + QStringLiteral("], \"denied\": %1, \"revoked\": %2}")
                       .arg(countText(s.denied, QStringLiteral("null")), countText(s.revoked, QStringLiteral("null")));
            // Array elements are separated by commas, with none after the last.
            out += QLatin1String(summaries.size() > 1 && i + 1 < summaries.size() ? ",\n" : "\n");
        }
    }
    if (format == ReportFormat::Json && summaries.size() > 1)
        out += QStringLiteral("]\n");
    return out.toUtf8();
}

bool summarizeDayFile(const QString &fileName, DaySummarizer &summary, int *skipped, QString *error)
{
    QFile file;
    QString reason;
    bool existed = false;
    // A missing file adds nothing and returns true. A file that exists but cannot be opened
    // returns false with a reason.
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, &reason, &existed)) {
        if (existed && error)
            *error = QStringLiteral("cannot read %1: %2").arg(fileName, reason);
        return !existed;
    }
    LineSource lines(file);
    QByteArrayView line;
    // Lines that parse are added. Other lines count as skipped unless they are empty.
    while (lines.next(line)) {
        LicData d;
        if (parseSampleLine(line, d))
            summary.add(d);
        else if (!line.isEmpty() && skipped)
            ++*skipped;
    }
    // A read failure partway through returns false, and the samples read before it stay in
    // summary.
    if (lines.failed()) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(fileName, lines.errorString());
        return false;
    }
    return true;
}

DayReport dayReport(const QString &programFolder, const QDate &date, ReportFormat format, const DayEvents &events)
{
    const QString fileName = ProgramFolder(programFolder).dayFile(date);
    DayReport report;
    DaySummarizer summary(date);
    int skipped = 0;
    // On a read failure the report carries only the reason.
    if (!summarizeDayFile(fileName, summary, &skipped, &report.reason))
        return report;
    if (skipped > 0)
        report.notice = QStringLiteral("%1 lines of %2 are not samples and were skipped")
                            .arg(skipped)
                            .arg(QDir::toNativeSeparators(fileName));
    QList<DaySummary> summaries = summary.summaries();
    // The callback may fill denied and revoked for each summary before formatting.
    if (events)
        for (DaySummary &s : summaries)
            events(s);
    // A file without samples of the date, or a missing file, gives a reason and an empty text.
    if (summaries.isEmpty())
        report.reason = QStringLiteral("no samples for %1 in %2")
                            .arg(date.toString(Qt::ISODate), QDir::toNativeSeparators(fileName));
    else
        report.text = formatDaySummaries(summaries, format);
    return report;
}

} // namespace seatwatch
