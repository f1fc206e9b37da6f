/*
 * Builds the dashboard's HTML pages as text from the model's values. frontPage, hostPage and
 * notFoundPage each put together a body from small helpers, such as host tables, the answer block,
 * the sizing and users tables and the chart sections, then wrap it in page(), which adds the one
 * Style block and an optional meta refresh. contentSecurityPolicy hashes that same Style constant,
 * so the header and the pages always agree. Names are escaped with esc() where they are put in.
 * Text from DashboardCharts and ReportCharts is put in as it stands.
 */
#include "dashboard/DashboardHtml.h"

#include "dashboard/DashboardCharts.h"
#include "dashboard/DashboardRoute.h"
#include "planning/ReportCharts.h"
#include "planning/SvgWriter.h"

#include <QCryptographicHash>

#include <algorithm>

namespace seatwatch {

namespace {

// The page's only styling; the policy from contentSecurityPolicy admits just this exact text, so
// markup styles things through these classes alone, and any edit here changes the hash with it.
const QString Style = QStringLiteral(
    "body{font-family:sans-serif;margin:1.5em 2em;color:#212121}"
    "table{border-collapse:collapse}td,th{padding:3px 14px 3px 0;text-align:left;vertical-align:middle}"
    "th{border-bottom:1px solid #999}.num{text-align:right}.meta,.note{color:#555;font-size:90%}"
    ".answer{font-size:115%;margin:0.5em 0}.bad{color:#c82828;font-weight:bold}.warn{color:#a15c00}"
    ".mark{font-weight:bold}section{margin-bottom:2em}a{color:#1f4e79}");

// One escape for element text, attribute values and the SVG alike, so a name reads the same in the
// table, the link and the chart.
QString esc(const QString &text)
{
    return SvgWriter::escape(text);
}

// A host with no sample yet shows "-" instead of an empty cell.
QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

// One decimal place, as in 3 → "3.0".
QString hours(double h)
{
    return QString::number(h, 'f', 1);
}

// A refreshSecs of zero or less leaves out the meta refresh; notFoundPage passes 0. Only the title
// is escaped here, so callers must escape whatever they put into the body.
QString page(const QString &title, int refreshSecs, const QString &body)
{
    const QString refresh = refreshSecs > 0 ? QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\"/>\n").arg(refreshSecs)
                                            : QString();
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>\n%1"
                          "<meta name=\"viewport\" content=\"width=device-width\"/>\n"
                          "<title>%2</title>\n<style>%3</style>\n</head><body>\n%4</body></html>\n")
        .arg(refresh, esc(title), Style, body);
}

// What a host's state line says, most urgent first, and whether it is bad news.
QPair<QString, QString> stateOf(const DashboardHost &s, const QDate &today)
{
    // The first case that holds decides the state: a host that is both late and alerting shows as
    // late, and "no licence free" only shows when nothing above holds.
    if (!s.lastError.isEmpty())
        return {QStringLiteral("bad"), QStringLiteral("last sample failed: ") + s.lastError};
    if (!s.lastSample.isValid())
        return {QStringLiteral("warn"), QStringLiteral("no sample yet")};
    if (s.late)
        return {QStringLiteral("warn"), QStringLiteral("late: no sample within three periods")};
    if (s.alertActive)
        return {QStringLiteral("bad"), s.alertText.isEmpty() ? QStringLiteral("usage alert") : s.alertText};
    // Warns when the earliest expiry is at most expiryWarnDays days away, including an expiry
    // already past, whose daysTo is negative: with 30 warning days, an expiry 12 days ahead warns
    // (12 ≤ 30). A warning-day count of 0 turns this off.
    if (s.expiryKnown && s.earliestExpiry.isValid() && s.expiryWarnDays > 0
        && today.daysTo(s.earliestExpiry) <= s.expiryWarnDays)
        return {QStringLiteral("warn"), QStringLiteral("licences expire %1").arg(s.earliestExpiry.toString(Qt::ISODate))};
    // A ceiling of 0 never counts as full, so a host with no known ceiling is not reported as "no
    // licence free".
    if (s.inUse >= s.maxLicences && s.maxLicences > 0)
        return {QStringLiteral("bad"), QStringLiteral("no licence free")};
    return {QString(), QStringLiteral("ok")};
}

QString stateCell(const DashboardHost &s, const QDate &today)
{
    const auto state = stateOf(s, today);
    // The "ok" state has no class and is plain text; every other state gets a span whose class
    // sets its colour.
    return state.first.isEmpty() ? esc(state.second)
                                 : QStringLiteral("<span class=\"%1\">%2</span>").arg(state.first, esc(state.second));
}

QString hostRows(const QVector<DashboardHost> &hosts, const QDate &today)
{
    QString rows;
    for (const DashboardHost &s : hosts) {
        // Counts show only once a sample exists; before that, the zeros in the fields would
        // mislead.
        const QString inUse = s.lastSample.isValid() ? QStringLiteral("%1 / %2").arg(s.inUse).arg(s.maxLicences) : QStringLiteral("-");
        // A single arg() call with six arguments, so a host name holding "%2" cannot take up a
        // later value; the sparkline is inserted unescaped because DashboardCharts escapes its own
        // names.
        rows += QStringLiteral("<tr><td><a href=\"%1\">%2</a></td><td class=\"num\">%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                    .arg(esc(DashboardRoute::hostLink(s.host)), esc(s.host), inUse,
                         DashboardCharts::sparklineSvg(s.host, s.today), timeText(s.lastSample), stateCell(s, today));
    }
    return rows;
}

QString hostTable(const QString &caption, const QVector<DashboardHost> &hosts, const QDate &today)
{
    // An empty list adds nothing, so frontPage can ask for both tables without checking.
    if (hosts.isEmpty())
        return QString();
    return QStringLiteral("<section><h2>%1</h2>\n<table><tr><th>Host</th><th class=\"num\">In use / offered</th>"
                          "<th>Today</th><th>Last sample</th><th>State</th></tr>\n%2</table></section>\n")
        .arg(esc(caption), hostRows(hosts, today));
}

QString answerBlock(const HostFigures &f)
{
    // With no answer, the note still names the range searched, so an empty archive range shows as
    // such and not as a blank.
    if (!f.hasAnswer)
        return QStringLiteral("<p class=\"note\">No samples from %1 to %2: no capacity answer.</p>\n")
            .arg(f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate));
    return QStringLiteral("<p class=\"answer\">%1</p>\n<p class=\"note\">%2 Confidence: %3. From %4 to %5.</p>\n")
        .arg(esc(f.answer.sentence()), esc(f.answer.note()), esc(f.answer.confidence), f.from.toString(Qt::ISODate),
             f.to.toString(Qt::ISODate));
}

QString sizingTable(const CapacityAnswer &a)
{
    QString rows;
    for (const PoolSizeRow &r : a.sizes) {
        QStringList marks;
        if (r.current)
            marks << QStringLiteral("now");
        if (r.suggested)
            marks << QStringLiteral("suggested");
        // The chained arg() calls only substitute numbers and fixed words, so no substituted text
        // can hold a later placeholder. A row marked "now" or "suggested", or both joined with ",
        // ", is set in bold.
        rows += QStringLiteral("<tr%1><td class=\"num\">%2</td><td class=\"num\">%3</td><td class=\"num\">%4</td>"
                               "<td class=\"num\">%5</td><td>%6</td></tr>\n")
                    .arg(marks.isEmpty() ? QString() : QStringLiteral(" class=\"mark\""))
                    .arg(r.size)
                    .arg(hours(r.hoursShortPerMonth), hours(r.hoursNoneFree))
                    .arg(r.daysAffected)
                    .arg(marks.join(QStringLiteral(", ")));
    }
    return QStringLiteral("<table><tr><th class=\"num\">Licences</th><th class=\"num\">Hours short a month</th>"
                          "<th class=\"num\">Hours with no licence free</th><th class=\"num\">Days affected</th><th></th></tr>\n"
                          "%1</table>\n")
        .arg(rows);
}

QString trendText(const CapacityAnswer &a)
{
    if (a.demandReaches)
        return QStringLiteral("At this trend, daily peak demand reaches %1 about %2%3.")
            .arg(a.currentSize)
            .arg(a.demandReaches->toString(Qt::ISODate),
                 a.buyByEarliest ? QStringLiteral(" (as early as %1 within the 95 % band)").arg(a.buyByEarliest->toString(Qt::ISODate))
                                 : QString());
    if (a.shortNow)
        return QStringLiteral("The pool is short now.");
    return a.trendNote.isEmpty() ? QStringLiteral("No trend.") : a.trendNote.at(0).toUpper() + a.trendNote.mid(1) + QLatin1Char('.');
}

QString usersTable(const QVector<UserTime> &users)
{
    // With no users, a note replaces what would be a table holding only its header.
    if (users.isEmpty())
        return QStringLiteral("<p class=\"note\">No user held a licence in these days.</p>\n");
    QString rows;
    for (const UserTime &u : users)
        rows += QStringLiteral("<tr><td>%1</td><td class=\"num\">%2</td><td class=\"num\">%3</td><td class=\"num\">%4</td><td>%5</td></tr>\n")
                    // One call: a name holding "%1" must not take a later argument.
                    .arg(esc(u.user), hours(u.hours), hours(u.hoursNoneFree), QString::number(u.daysSeen),
                         timeText(u.lastSeen));
    return QStringLiteral("<table><tr><th>User</th><th class=\"num\">Hours on licence</th><th class=\"num\">"
                          "Of them with no licence free</th><th class=\"num\">Days seen</th><th>Last seen</th></tr>\n%1</table>\n")
        .arg(rows);
}

QString figuresSections(const HostFigures &f)
{
    const QString title = f.allHosts ? QStringLiteral("All hosts") : f.host;
    QString out;
    // addDays(-29) makes a 30-day span that includes `to`, which matches the section's heading.
    out += QStringLiteral("<section><h2>Last 30 days</h2>\n%1</section>\n")
               .arg(DashboardCharts::dailyPeaksSvg(QStringLiteral("Daily peak, %1").arg(title), f.to.addDays(-29), f.to, f.dailyPeaks));
    out += QStringLiteral("<section><h2>By weekday and hour, %1 to %2</h2>\n%3\n%4</section>\n")
               .arg(f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate),
                    ReportCharts::heatmapSvg(f.heatmap, DemandHeatmap::Measure::PeakInUse, QStringLiteral("Peak in use, ") + title),
                    ReportCharts::heatmapSvg(f.heatmap, DemandHeatmap::Measure::NoneFreeShare,
                                             QStringLiteral("No licence free, ") + title));
    // Sizing and trend need a capacity answer, so both are left out when there is none; the
    // charts, users and month links still appear.
    if (f.hasAnswer) {
        out += QStringLiteral("<section><h2>Pool sizing</h2>\n%1</section>\n").arg(sizingTable(f.answer));
        out += QStringLiteral("<section><h2>Trend</h2>\n<p>%1</p></section>\n").arg(esc(trendText(f.answer)));
    }
    out += QStringLiteral("<section><h2>Users, last 30 days</h2>\n%1</section>\n").arg(usersTable(f.users));
    if (!f.months.isEmpty()) {
        QStringList links;
        for (const QDate &m : f.months)
            links << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(esc(DashboardRoute::monthLink(m)), m.toString(QStringLiteral("yyyy-MM")));
        out += QStringLiteral("<section><h2>Monthly reports</h2>\n<p>%1</p></section>\n").arg(links.join(QStringLiteral(" · ")));
    }
    return out;
}

} // namespace

QString DashboardHtml::contentSecurityPolicy()
{
    // The SHA-256 of Style's UTF-8 bytes, base64-encoded, is the form a style-src hash source
    // takes; computing it from the same constant keeps the header right after any edit to Style.
    const QByteArray hash = QCryptographicHash::hash(Style.toUtf8(), QCryptographicHash::Sha256).toBase64();
    return QStringLiteral("default-src 'none'; style-src 'sha256-%1'; img-src 'none'; base-uri 'none'; "
                          "form-action 'none'; frame-ancestors 'none'")
        .arg(QString::fromLatin1(hash));
}

QString DashboardHtml::frontPage(const FrontPageData &data)
{
    // "Today" for the expiry warning is the day the page was generated, not the host's latest
    // sample.
    const QDate today = data.generatedAt.date();
    QVector<DashboardHost> configured, others;
    // Splits the hosts while keeping each group's incoming order; a host sits in exactly one of
    // the two tables.
    for (const DashboardHost &s : data.hosts)
        (s.configured ? configured : others).append(s);
    QString body = QStringLiteral("<h1>Seatwatch</h1>\n<p class=\"meta\">%1 · archive %2</p>\n")
                       .arg(timeText(data.generatedAt), esc(data.archiveState));
    if (data.site) {
        body += QStringLiteral("<section><h2><a href=\"%1\">All hosts</a></h2>\n%2</section>\n")
                    .arg(esc(DashboardRoute::allHostsLink()), answerBlock(*data.site));
    }
    if (configured.isEmpty() && others.isEmpty())
        body += QStringLiteral("<p>No licence host is configured and the archive holds none.</p>\n");
    body += hostTable(QStringLiteral("Hosts sampled here"), configured, today);
    body += hostTable(QStringLiteral("Other hosts in the archive"), others, today);
    return page(QStringLiteral("Seatwatch"), data.refreshSecs, body);
}

QString DashboardHtml::hostPage(const HostPageData &data)
{
    // Either flag makes this the pool's page, which has no state line and no day chart of its own.
    const bool pool = data.allHosts || (data.figures && data.figures->allHosts);
    const QString title = pool ? QStringLiteral("All hosts") : data.status.host;
    QString body = QStringLiteral("<p><a href=\"/\">Seatwatch</a></p>\n<h1>%1</h1>\n").arg(esc(title));
    if (!pool) {
        const DashboardHost &s = data.status;
        body += QStringLiteral("<p class=\"meta\">%1 · last sample %2 · %3</p>\n")
                    .arg(s.lastSample.isValid() ? QStringLiteral("%1 of %2 licences in use").arg(s.inUse).arg(s.maxLicences)
                                                : QStringLiteral("no sample yet"),
                         timeText(s.lastSample), stateCell(s, data.generatedAt.date()));
    }
    // Without figures, the page says they are on their way, and its own meta refresh picks them up
    // once computed.
    if (data.figures)
        body += answerBlock(*data.figures);
    else
        body += QStringLiteral("<p class=\"note\">The figures over the last days are being computed; this page "
                               "refreshes by itself.</p>\n");
    // The day chart shows the host's latest day with samples, headed "Today" only when that day is
    // the generation day, else by its ISO date.
    if (!pool && data.status.lastSample.isValid()) {
        const QDate day = data.status.lastSample.date();
        body += QStringLiteral("<section><h2>%1</h2>\n%2</section>\n")
                    .arg(day == data.generatedAt.date() ? QStringLiteral("Today") : day.toString(Qt::ISODate),
                         DashboardCharts::daySvg(data.status.host, day, data.status.today));
    }
    if (data.figures)
        body += figuresSections(*data.figures);
    return page(QStringLiteral("Seatwatch: ") + title, data.refreshSecs, body);
}

QString DashboardHtml::notFoundPage(const QString &what)
{
    // A refresh of 0 keeps the not-found page from reloading itself; the unknown path is escaped
    // before it is shown.
    return page(QStringLiteral("Seatwatch: not found"), 0,
                QStringLiteral("<p><a href=\"/\">Seatwatch</a></p>\n<h1>Not found</h1>\n<p>%1</p>\n").arg(esc(what)));
}

} // namespace seatwatch
