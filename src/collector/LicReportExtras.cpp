/*
 * Gathers the statistics totals, the server's start time and the earliest licence expiry while
 * parseLicReport feeds it lines, and writes them into a LicReport in finish. Unreadable parts go
 * through skip, which keeps the first MaxReasons reasons and only counts the rest. The first
 * readable value wins: a later running-since line is ignored, and a later total that differs is
 * noted.
 */
#include "collector/LicReportExtras.h"

#include "collector/ReportDate.h"
#include "util/LogText.h"

#include <QRegularExpression>

namespace seatwatch {

namespace {

const int MaxReasons = 5; // the log line stays short however odd the report

const QRegularExpression &totalsPattern()
{
    // Captures the count token, the kind and the text after an optional since, less a trailing
    // period. The token may be any non-blank word, so readTotalsLine reports a bad count rather
    // than passing the line over.
    static const QRegularExpression p(
        QStringLiteral(R"re(^(\S+)\s+licen[cs]es?\s+(?:were\s+)?(denied|revoked)\b\s*(?:since\b\s*(.*?))?\s*\.?$)re"),
        QRegularExpression::CaseInsensitiveOption);
    return p;
}

const QRegularExpression &runningPattern()
{
    // Any words may come before running since, so a line with a leading label still matches.
    static const QRegularExpression p(QStringLiteral(R"re(^(?:.*\s)?running since\b\s*(.*?)\s*\.?$)re"),
                                      QRegularExpression::CaseInsensitiveOption);
    return p;
}

const QRegularExpression &licenceHeader()
{
    static const QRegularExpression p(QStringLiteral(R"re(^Max-Users\s+Expires\b)re"),
                                      QRegularExpression::CaseInsensitiveOption);
    return p;
}

QString quoted(const QString &text) { return QLatin1Char('"') + boundedLogText(text, 60) + QLatin1Char('"'); }

} // namespace

void LicReportExtras::skip(const QString &reason)
{
    if (m_skipped.size() < MaxReasons)
        m_skipped.append(reason);
    else
        ++m_skippedMore;
}

bool LicReportExtras::readTotalsLine(const QString &line, int lineNo)
{
    QRegularExpressionMatch m = runningPattern().match(line);
    if (m.hasMatch()) {
        bool hasTime = false;
        const QDateTime when = readReportDateTime(m.captured(1), &hasTime);
        if (!when.isValid())
            skip(QStringLiteral("line %1: server start %2 not read").arg(lineNo).arg(quoted(m.captured(1))));
        else if (!m_running.isValid()) {
            m_running = when;
            m_runningHasTime = hasTime;
        }
        return true;
    }
    m = totalsPattern().match(line);
    if (!m.hasMatch())
        return false;
    const bool denied = m.captured(2).compare(QLatin1String("denied"), Qt::CaseInsensitive) == 0;
    const QString kind = denied ? QStringLiteral("denied") : QStringLiteral("revoked");
    Total &total = denied ? m_denied : m_revoked;
    bool ok = false;
    const QString digits = m.captured(1);
    const qint64 value = digits.toLongLong(&ok);
    // toLongLong accepts a sign, so +5 would pass without the first-digit check; a negative count
    // is refused too.
    if (!ok || value < 0 || !digits.front().isDigit()) {
        skip(QStringLiteral("line %1: %2 total %3 is not a number").arg(lineNo).arg(kind, quoted(digits)));
        return true;
    }
    // A repeated line with the same total is accepted silently.
    if (total.value) {
        if (*total.value != value)
            skip(QStringLiteral("line %1: a second %2 total (%3), the first (%4) kept")
                     .arg(lineNo).arg(kind).arg(value).arg(*total.value));
        return true;
    }
    total.value = value;
    if (!m.captured(3).isEmpty()) {
        total.since = readReportDateTime(m.captured(3), &total.sinceHasTime);
        if (!total.since.isValid())
            skip(QStringLiteral("line %1: %2 since %3 not read").arg(lineNo).arg(kind, quoted(m.captured(3))));
    }
    return true;
}

void LicReportExtras::unreadStatisticsLine(const QString &line, int lineNo)
{
    skip(QStringLiteral("line %1: statistics line not understood: %2").arg(lineNo).arg(quoted(line)));
}

bool LicReportExtras::isLicenceHeader(const QString &line)
{
    return licenceHeader().match(line).hasMatch();
}

void LicReportExtras::readLicenceLine(const QString &line, int lineNo)
{
    if (isLicenceHeader(line))
        return;
    QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    // The first token must be a non-negative integer, the licence count; anything else is not a
    // row.
    if (tokens.size() < 2 || tokens.front().toInt(&ok) < 0 || !ok) {
        skip(QStringLiteral("line %1: not a licence row: %2").arg(lineNo).arg(quoted(line)));
        return;
    }
    for (int i = 1; i < tokens.size(); ++i) {
        // Dropping the status and everything after it leaves the count, the expiry words and
        // possibly a password as the last token.
        if (tokens[i].startsWith(QLatin1Char('['))) { // the status, blanks allowed inside
            tokens = tokens.mid(0, i);
            break;
        }
    }
    // The expiry stands between the count and the password; a row may lack the password.
    const QStringList withPassword = tokens.mid(1, tokens.size() - 2);
    const QStringList withoutPassword = tokens.mid(1);
    // With tokens 5, three expiry words and a password, withPassword holds just the three words.
    // For a row without a password, withPassword misses its last date word, so if it does not
    // read, the full withoutPassword is tried next.
    for (const QStringList &candidate : {withPassword, withoutPassword}) {
        if (candidate.isEmpty())
            continue;
        const QString text = candidate.join(QLatin1Char(' '));
        if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
            m_anyExpiry = true;
            return;
        }
        const QDate date = readReportDate(text);
        if (date.isValid()) {
            m_anyExpiry = true;
            if (!m_earliest.isValid() || date < m_earliest)
                m_earliest = date;
            return;
        }
    }
    const QString expiry = (withPassword.isEmpty() ? withoutPassword : withPassword).join(QLatin1Char(' '));
    skip(QStringLiteral("line %1: licence expiry %2 in no known form").arg(lineNo).arg(quoted(expiry)));
}

void LicReportExtras::finish(LicReport &r) const
{
    r.deniedTotal = m_denied.value;
    r.revokedTotal = m_revoked.value;
    // The totals count from the time their lines name. "Running since" is the server's start,
    // the same moment: it stands in when the totals lines name none, and gives the time of day
    // when they name only the day.
    const Total &first = m_denied.since.isValid() || !m_revoked.since.isValid() ? m_denied : m_revoked;
    QDateTime since = first.since;
    // Example: the denied line names only a day, read as midnight, and running since names that
    // day at 08:15, so since becomes 08:15.
    if (!since.isValid()
        || (!first.sinceHasTime && m_runningHasTime && m_running.date() == since.date()))
        since = m_running;
    // countingSince is set only when some total is known, so it stays invalid without totals.
    if (r.deniedTotal || r.revokedTotal)
        r.countingSince = since;
    r.expiryKnown = m_anyExpiry;
    r.earliestExpiry = m_earliest;
    r.skipped = m_skipped;
    // The note goes in only when no other reason was recorded.
    if (m_blockSeen && !m_denied.value && !m_revoked.value && m_skipped.isEmpty())
        r.skipped.append(QStringLiteral("the statistics block holds no denied or revoked total"));
    if (m_skippedMore > 0)
        r.skipped.append(QStringLiteral("and %1 more").arg(m_skippedMore));
}

} // namespace seatwatch
