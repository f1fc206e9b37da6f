/*
 * Parses the report in one pass over its simplified lines, keeping a small section state. Heading
 * lines (ACTIVE users, the statistics heading, LICENSES or its column header) open a section, and
 * host and count lines close it. Counts are summed per kind across licence groups. User rows are
 * read by hand from the right and kept once each, in order of first appearance. Totals, statistics
 * and LICENSES lines go to a LicReportExtras, whose finish fills in the rest. Everything is built
 * in a local LicReport and copied to report only after the final checks pass.
 */
#include "collector/LicReportParser.h"

#include "collector/LicReportExtras.h"

#include "util/LogText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace seatwatch {

namespace {

// CountKinds sizes the pattern, name, sum and seen arrays, which all share this order.
enum Count { Maximum, Current, Available, CountKinds };

const char *const countNames[CountKinds] = {"maximum", "current", "available"};

struct Patterns {
    QRegularExpression host{QStringLiteral(R"re(^License server on host\s*"([^"]*)"\s*\.?$)re"),
                            QRegularExpression::CaseInsensitiveOption};
    // Each count pattern takes one non-blank token less a trailing period. parseLicReport checks
    // that token, so a bad value fails the report rather than being skipped as an unknown line.
    QRegularExpression counts[CountKinds] = {
        QRegularExpression(QStringLiteral(R"re(^Maximum active users allowed\s*:\s*(\S+?)\.?$)re"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"re(^Current active users\s*:\s*(\S+?)\.?$)re"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"re(^Available licenses\s*:\s*(\S+?)\.?$)re"),
                           QRegularExpression::CaseInsensitiveOption)};
    QRegularExpression activeUsers{QStringLiteral(R"re(^ACTIVE users\s*:$)re"),
                                   QRegularExpression::CaseInsensitiveOption};
    QRegularExpression tableHeader{QStringLiteral(R"re(^User\s+Priority\s+Time-out\s+in$)re"),
                                   QRegularExpression::CaseInsensitiveOption};
    QRegularExpression statistics{QStringLiteral(R"re(^License Usage Statistics\s*:$)re"),
                                  QRegularExpression::CaseInsensitiveOption};
    QRegularExpression licences{QStringLiteral(R"re(^LICENSES\s*:$)re"), QRegularExpression::CaseInsensitiveOption};
};

const Patterns &patterns()
{
    static const Patterns p;
    return p;
}

// Returns false so callers can return fail(...) directly; error may be null.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Only ASCII 0-9 count, unlike QChar::isDigit, which also takes digits of other scripts.
bool isDigits(QStringView t, qsizetype min, qsizetype max)
{
    if (t.size() < min || t.size() > max)
        return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A row of the ACTIVE users table, on a simplified line (single blanks, none at the ends):
// "<user> <priority> <n> minute[s] (at HH:MM[:SS])", blanks allowed inside the brackets. Read
// from the right, so a user name may hold blanks ("john doe"): the priority is the one word
// before the number, the name everything before it. By hand rather than by pattern: a long
// table is most of a report's lines.
bool userRow(QStringView line, QStringView &user)
{
    // Example: build bot normal 25 minutes (at 9:05:30) gives hour 9 and minutes 05:30, then unit
    // minutes, count 25, priority normal and user build bot.
    const qsizetype open = line.lastIndexOf(QLatin1String(" ("));
    if (open <= 0 || !line.endsWith(QLatin1Char(')')))
        return false;
    // The text between the last " (" and the final ")" must start with "at ", with any blanks
    // around it dropped.
    QStringView when = line.mid(open + 2, line.size() - open - 3).trimmed();
    if (!when.startsWith(QLatin1String("at ")))
        return false;
    when = when.mid(3).trimmed();
    const qsizetype colon = when.indexOf(QLatin1Char(':'));
    if (colon < 0 || !isDigits(when.left(colon), 1, 2))
        return false;
    const QStringView minutes = when.mid(colon + 1);
    // After the colon come two digits, or two digits, a colon and two more digits for seconds.
    if (!(isDigits(minutes, 2, 2)
          || (minutes.size() == 5 && minutes[2] == QLatin1Char(':') && isDigits(minutes.left(2), 2, 2)
              && isDigits(minutes.mid(3), 2, 2))))
        return false;
    QStringView head = line.left(open); // "<user> <priority> <n> <unit>"
    const qsizetype d = head.lastIndexOf(QLatin1Char(' '));
    const QStringView unit = d < 0 ? QStringView() : head.mid(d + 1);
    if (unit != QLatin1String("minute") && unit != QLatin1String("minutes"))
        return false;
    head = head.left(d);
    const qsizetype c = head.lastIndexOf(QLatin1Char(' '));
    // The count before the unit needs at least one digit and no sign.
    if (c < 0 || !isDigits(head.mid(c + 1), 1, head.size()))
        return false;
    head = head.left(c);
    const qsizetype b = head.lastIndexOf(QLatin1Char(' ')); // before the priority
    // A row needs at least one word of name before the priority.
    if (b <= 0)
        return false;
    user = head.left(b);
    return true;
}

// A name with blanks (tabs, no-break spaces: the line is simplified) is written with one "_" for
// each run, as the day file's blank-separated user list needs; said once a day in the log.
void addUser(LicReport &r, QSet<QString> &named, QStringView name, QStringList &renamed)
{
    QString user = name.toString();
    // The line is simplified, so each run of blanks is one space here: build bot becomes
    // build_bot.
    if (user.contains(QLatin1Char(' '))) {
        user.replace(QLatin1Char(' '), QLatin1Char('_'));
        renamed.append(QStringLiteral("user \"%1\" has blanks in the name: written as %2")
                           .arg(boundedLogText(name.toString(), 60), boundedLogText(user, 60)));
    }
    // Checked after renaming, and in UTF-8 bytes, the measure MaxUserNameBytes uses.
    if (user.toUtf8().size() > MaxUserNameBytes) {
        ++r.skippedUsers;
        return;
    }
    if (!named.contains(user)) {
        named.insert(user);
        r.users.append(user);
    }
}

} // namespace

bool parseLicReport(const QString &text, LicReport &report, QString *error)
{
    const Patterns &p = patterns();
    LicReport r;
    qint64 sums[CountKinds] = {0, 0, 0};
    int seen[CountKinds] = {0, 0, 0};
    enum Section { Other, UserTable, Statistics, Licences } section = Other;
    LicReportExtras extras;
    QSet<QString> named; // users already listed, so a long table stays linear
    QStringList renamed; // users whose names held blanks

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].simplified(); // indentation, CR, runs of blanks
        if (line.isEmpty())
            continue;

        QStringView user;
        if (section == UserTable && userRow(line, user)) { // most lines of a long report: try the row first
            addUser(r, named, user, renamed);
            continue;
        }
        QRegularExpressionMatch m = p.host.match(line);
        if (m.hasMatch()) {
            // Later host lines keep the first name, so the length check only ever measures the
            // first one.
            if (r.host.isEmpty())
                r.host = m.captured(1).trimmed();
            if (r.host.toUtf8().size() > MaxHostBytes)
                return fail(error, QStringLiteral("line %1: licence host name of %2 characters, longer than %3 bytes: \"%4\"")
                                       .arg(n + 1).arg(r.host.size()).arg(MaxHostBytes).arg(boundedLogText(r.host, 60)));
            section = Other;
            continue;
        }
        bool isCount = false;
        for (int k = 0; k < CountKinds && !isCount; ++k) {
            m = p.counts[k].match(line);
            if (!m.hasMatch())
                continue;
            isCount = true;
            bool ok = false;
            const QString digits = m.captured(1);
            const int value = digits.toInt(&ok);
            // 32767 is the qint16 maximum, so each value, and each sum checked after the loop,
            // fits the field it is cast to.
            if (!ok || value < 0 || value > 32767 || !digits.front().isDigit())
                return fail(error, QStringLiteral("line %1: %2 count \"%3\" is not a number in 0..32767")
                                       .arg(n + 1).arg(QLatin1String(countNames[k]), boundedLogText(digits, 40)));
            sums[k] += value;
            ++seen[k];
        }
        if (isCount) {
            section = Other;
            continue;
        }
        if (p.activeUsers.match(line).hasMatch()) {
            section = UserTable;
            continue;
        }
        if (p.statistics.match(line).hasMatch()) {
            section = Statistics;
            extras.statisticsHeader();
            continue;
        }
        if (p.licences.match(line).hasMatch() || LicReportExtras::isLicenceHeader(line)) {
            section = Licences;
            continue;
        }
        // Checked before the section tests below, so a totals line is never taken as an unread
        // statistics line or a licence row.
        if (extras.readTotalsLine(line, n + 1))
            continue; // wherever it stands: the block's order and heading are not relied on
        if (section == Statistics) {
            extras.unreadStatisticsLine(line, n + 1);
            continue;
        }
        if (section == Licences) {
            extras.readLicenceLine(line, n + 1);
            continue;
        }
        // Outside the user table, unknown text is passed over. Inside it, only the column header
        // is passed over, and any other line fails the report.
        if (section != UserTable || p.tableHeader.match(line).hasMatch())
            continue; // text the report may carry around the parts that matter
        return fail(error, QStringLiteral("line %1: not a user row: \"%2\"").arg(n + 1).arg(boundedLogText(line, 80)));
    }

    if (r.host.isEmpty())
        return fail(error, QStringLiteral("no licence server host in the report"));
    for (int k = 0; k < CountKinds; ++k) {
        if (seen[k] == 0)
            return fail(error, QStringLiteral("the report lacks the %1 count").arg(QLatin1String(countNames[k])));
        // Example: two groups with one Available line missing give 2, 2 and 1, which fails here.
        if (seen[k] != seen[Maximum])
            return fail(error, QStringLiteral("incomplete licence row: %1 maximum, %2 current, %3 available counts")
                                   .arg(seen[Maximum]).arg(seen[Current]).arg(seen[Available]));
        // sums are qint64, so adding many values near 32767 cannot overflow before this test.
        if (sums[k] > 32767)
            return fail(error, QStringLiteral("the %1 counts add up to %2, more than 32767")
                                   .arg(QLatin1String(countNames[k])).arg(sums[k]));
    }
    r.maxLicenses = static_cast<qint16>(sums[Maximum]);
    r.currentUsers = static_cast<qint16>(sums[Current]);
    r.availableLicenses = static_cast<qint16>(sums[Available]);
    // groups is the number of Maximum lines, which equals each kind's count after the checks
    // above.
    r.groups = seen[Maximum];
    extras.finish(r);
    constexpr int RenamedShown = 3;
    // Rename notices follow the extras' reasons: at most three are shown and the rest are counted.
    r.skipped += renamed.mid(0, RenamedShown);
    if (renamed.size() > RenamedShown)
        r.skipped.append(QStringLiteral("and %1 more user(s) with blanks in the name").arg(renamed.size() - RenamedShown));
    report = r;
    return true;
}

} // namespace seatwatch
