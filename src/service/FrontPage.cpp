/*
 * Renders the front page from a snapshot: one table row per configured host with its count, a
 * sparkline from SvgWriter and a state column built by stateOf(), inside a fixed page with a meta
 * refresh. Every text taken from the snapshot goes through esc(), and the Content-Security-Policy
 * is derived from the hash of the same style bytes the page embeds.
 */
#include "service/FrontPage.h"

#include "planning/SvgWriter.h"

#include <QCryptographicHash>

namespace seatwatch {

namespace {

constexpr int RefreshSeconds = 60;
constexpr int SparkWidth = 160;
constexpr int SparkHeight = 28;
constexpr int SecondsPerDay = 24 * 60 * 60;

const char style[] = "body{font:14px sans-serif;margin:1.5em;color:#222}"
                     "table{border-collapse:collapse}th,td{padding:.3em .8em;border-bottom:1px solid #ddd;text-align:left}"
                     "td.n{text-align:right}.bad{color:#b00020}.warn{color:#9a6700}.quiet{color:#777}";

QString esc(const QString &text)
{
    return SvgWriter::escape(text);
}

// Today's samples against the time of day, with the licences there are as the ceiling.
QString sparkline(const HostStatus &h)
{
    SvgWriter svg(SparkWidth, SparkHeight, QStringLiteral("%1 today").arg(h.name));
    // At least 1, so a host reporting no licences still scales without dividing by zero.
    const int max = qMax(1, h.lastStored.MaxLicense);
    // Maps 0..max to 26..2, leaving a 2 px margin at top and bottom: with max 10, 5 users gives 28
    // - 2 - 24 * 0.5 = 14.
    const auto y = [max](double v) { return SparkHeight - 2 - (SparkHeight - 4) * qBound(0.0, v / max, 1.0); };
    svg.line(0, y(max), SparkWidth, y(max), Rgb{200, 200, 200}, 1, QStringLiteral("2,2"));
    QVector<QPointF> points;
    for (const QPointF &p : h.usage)
        points.append(QPointF(p.x() * SparkWidth / SecondsPerDay, y(p.y())));
    // A lone sample would draw a zero-length polyline; a second point 1 px to the right makes it
    // visible.
    if (points.size() == 1)
        points.append(points.first() + QPointF(1, 0));
    svg.polyline(points, Rgb{31, 119, 180});
    return svg.svg();
}

QString stateOf(const HostStatus &h, const QDateTime &now)
{
    QStringList said;
    if (!h.lastError.isEmpty())
        said << QStringLiteral("<span class=\"bad\">%1</span>").arg(esc(h.lastError));
    if (h.isLate(now))
        said << QStringLiteral("<span class=\"bad\">late</span>");
    if (h.alertReached)
        said << QStringLiteral("<span class=\"warn\">alert level reached</span>");
    if (h.metrics.success && h.metrics.expirySeconds) {
        const QDate expires = QDateTime::fromSecsSinceEpoch(*h.metrics.expirySeconds).date();
        const qint64 days = now.date().daysTo(expires);
        // Within 30 days or already past: a date 10 days ahead gives "expires", one 3 days back
        // gives "expired".
        if (days <= 30)
            said << QStringLiteral("<span class=\"warn\">licence %1 %2</span>")
                        .arg(days < 0 ? QStringLiteral("expired") : QStringLiteral("expires"), expires.toString(Qt::ISODate));
    }
    return said.isEmpty() ? QStringLiteral("ok") : said.join(QStringLiteral("; "));
}

} // namespace

HtmlPage frontPage(const SiteSnapshot &site, const QDateTime &now)
{
    QString rows;
    for (const HostStatus &h : site.hosts) {
        const bool sampled = h.lastSample.isValid();
        // A sparkline only for a host sampled on now's date; an earlier day's curve is not shown.
        rows += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(esc(h.name),
                         sampled ? QStringLiteral("%1 / %2").arg(h.lastStored.CurrentUsers).arg(h.lastStored.MaxLicense)
                                 : QStringLiteral("<span class=\"quiet\">no sample yet</span>"),
                         sampled && h.today == now.date() ? sparkline(h) : QString(), stateOf(h, now));
    }
    if (site.hosts.isEmpty())
        rows = QStringLiteral("<tr><td colspan=\"4\" class=\"quiet\">No licence server is configured.</td></tr>\n");
    const char *archive = site.archive == ArchiveWriter::State::Off ? "off"
        : site.archive == ArchiveWriter::State::Ok                  ? "ok"
                                                                    : "unreachable";
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"refresh\" content=\"%1\"><title>Seatwatch: licences now</title>"
                       "<style>%2</style></head>\n<body><h1>Licences now</h1>\n"
                       "<p class=\"quiet\">%3; archive %4</p>\n"
                       "<table><thead><tr><th>Licence server</th><th>In use / max</th><th>Today</th><th>State</th></tr>"
                       "</thead><tbody>\n%5</tbody></table>\n</body></html>\n")
            .arg(RefreshSeconds)
            .arg(QLatin1String(style), esc(now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))), QLatin1String(archive), rows);
    HtmlPage page;
    page.html = html.toUtf8();
    // The hash covers the style bytes exactly as inserted, so an edit to style keeps the policy
    // matching, as long as the text stays ASCII and the page inserts it unchanged.
    const QByteArray styleHash = QCryptographicHash::hash(style, QCryptographicHash::Sha256).toBase64();
    page.contentSecurityPolicy = "default-src 'none'; style-src 'sha256-" + styleHash
        + "'; img-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    return page;
}

} // namespace seatwatch
