/*
 * Answers the service's HTTP requests from one SiteSnapshot taken per request. /metrics gives
 * Prometheus text, /healthz gives JSON with 200 or 503, /advise.json answers from the archive, and
 * any other path is a dashboard page chosen by DashboardRoute. The snapshot, clock and dashboard
 * contents all come from callbacks given to the constructor, so the class keeps no sampling state
 * of its own. HTML answers carry a Content-Security-Policy header plus no-referrer and nosniff
 * headers.
 */
#include "service/SiteWeb.h"

#include "collector/Advice.h"
#include "collector/MonthlyReport.h"
#include "data/LicLineWriter.h"
#include "dashboard/DashboardHtml.h"
#include "dashboard/DashboardRoute.h"
#include "service/DashboardPages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace seatwatch {

namespace {

// With no from=, /advise.json covers this many days up to and including to=.
constexpr int DefaultAdviceDays = 90;

WebResponse plain(int status, const QString &text)
{
    WebResponse r;
    r.status = status;
    r.body = text.toUtf8() + '\n';
    return r;
}

WebResponse json(int status, const QJsonObject &object)
{
    WebResponse r;
    r.status = status;
    r.contentType = "application/json";
    r.body = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return r;
}

// ISO 8601 with the zone's offset, so a reader anywhere knows the instant.
QJsonValue isoTime(const QDateTime &t)
{
    if (!t.isValid())
        return QJsonValue::Null;
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

// Writes HELP and TYPE once, then one labelled line per host. The member pointer lets samples and
// failures share this code; two hosts give four lines in total.
void serviceFigure(QByteArray &out, const char *type, const char *name, const char *help, const QList<HostStatus> &hosts,
                   quint64 HostStatus::*value)
{
    out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    for (const HostStatus &h : hosts)
        out += name + metricsHostLabel(h.name) + ' ' + QByteArray::number(h.*value) + '\n';
}

WebResponse html(int status, const QString &text, const QString &policy)
{
    WebResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = text.toUtf8();
    r.headers.append(std::make_pair(QByteArray("Content-Security-Policy"), policy.toUtf8()));
    r.headers.append(std::make_pair(QByteArray("Referrer-Policy"), QByteArray("no-referrer")));
    r.headers.append(std::make_pair(QByteArray("X-Content-Type-Options"), QByteArray("nosniff")));
    return r;
}

WebResponse notFound(const QString &what)
{
    return html(404, DashboardHtml::notFoundPage(what), DashboardHtml::contentSecurityPolicy());
}

} // namespace

SiteWeb::SiteWeb(Snapshot snapshot, ArchiveLocation archive, Clock clock, Dashboard dashboard)
    : m_snapshot(std::move(snapshot)), m_archive(std::move(archive)), m_clock(std::move(clock)),
      m_dashboard(std::move(dashboard))
{
}

// Each page is built from the dashboard cache, read once here, and the snapshot. All hosts is
// refused only when the cache has figures but no site. A monthly report returns 200 with the
// report's own policy, 404 when there are no samples, or 503 when the archive fails.
WebResponse SiteWeb::page(const QString &path, const SiteSnapshot &site) const
{
    const DashboardRoute route = DashboardRoute::parse(path);
    const DashboardContents cache = m_dashboard ? m_dashboard() : DashboardContents();
    const QDateTime now = m_clock();
    const QString policy = DashboardHtml::contentSecurityPolicy();
    switch (route.kind) {
    case DashboardRoute::Kind::Front:
        return html(200, DashboardHtml::frontPage(frontPageData(site, cache, now)), policy);
    case DashboardRoute::Kind::Host:
        if (const auto data = hostPageData(route.host, site, cache, now))
            return html(200, DashboardHtml::hostPage(*data), policy);
        return notFound(QStringLiteral("No host \"%1\" is sampled here or held in the archive.").arg(route.host));
    case DashboardRoute::Kind::AllHosts:
        if (!cache.site && cache.figuresAt.isValid())
            return notFound(QStringLiteral("All hosts needs two hosts or more in the archive."));
        return html(200, DashboardHtml::hostPage(poolPageData(cache, now)), policy);
    case DashboardRoute::Kind::Month: {
        if (m_archive.kind == ArchiveLocation::Kind::Off)
            return notFound(QStringLiteral("There is no archive (archive=off), so no monthly report."));
        QString text, error;
        switch (monthlyReport(m_archive, route.month, CapacityReportFormat::Format::Html, CapacitySettings(), text, &error)) {
        case MonthlyReportFailure::None:
            return html(200, text, CapacityReportFormat::contentSecurityPolicy());
        case MonthlyReportFailure::NoSamples:
            return notFound(error);
        case MonthlyReportFailure::Archive:
            break;
        }
        return html(503, DashboardHtml::notFoundPage(error), policy);
    }
    case DashboardRoute::Kind::NotFound:
        break;
    }
    return notFound(QStringLiteral("No page here."));
}

// Only hosts that have been tried contribute getLicData-style figures. The service's counters
// appear only when some host is configured, while the cycle gauge is always written. With 'g' and
// 6 digits, 0.0123456789 prints as 0.0123457.
QByteArray SiteWeb::metrics(const SiteSnapshot &site) const
{
    QList<MetricsSnapshot> tried;
    for (const HostStatus &h : site.hosts) {
        if (h.tried)
            tried.append(h.metrics);
    }
    QByteArray out = formatSiteMetrics(tried);
    if (!site.hosts.isEmpty()) {
        serviceFigure(out, "counter", "seatwatchd_samples_total", "Samples stored since the service started.",
                      site.hosts, &HostStatus::samples);
        serviceFigure(out, "counter", "seatwatchd_sample_failures_total",
                      "Samples that failed since the service started.", site.hosts, &HostStatus::failures);
    }
    out += "# HELP seatwatchd_cycle_duration_seconds Time the last sample took from its turn to its day-file line.\n"
           "# TYPE seatwatchd_cycle_duration_seconds gauge\n"
           "seatwatchd_cycle_duration_seconds " + QByteArray::number(site.lastCycleSeconds, 'g', 6) + '\n';
    return out;
}

// Unhealthy if the archive is unreachable or any host is late; an archive that is off counts as
// healthy, and with no hosts only the archive decides. healthy may be null.
QByteArray SiteWeb::health(const SiteSnapshot &site, bool *healthy) const
{
    const QDateTime now = m_clock();
    bool ok = site.archive != ArchiveWriter::State::Unreachable;
    QJsonArray hosts;
    for (const HostStatus &h : site.hosts) {
        const bool late = h.isLate(now);
        ok = ok && !late;
        hosts.append(QJsonObject{{QStringLiteral("host"), h.name},
                                 {QStringLiteral("last_sample"), isoTime(h.lastSample)},
                                 {QStringLiteral("late"), late},
                                 {QStringLiteral("last_error"),
                                  h.lastError.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(h.lastError)}});
    }
    const char *archive = site.archive == ArchiveWriter::State::Off ? "off"
        : site.archive == ArchiveWriter::State::Ok                  ? "ok"
                                                                    : "unreachable";
    if (healthy)
        *healthy = ok;
    return QJsonDocument(QJsonObject{{QStringLiteral("archive"), QLatin1String(archive)},
                                     {QStringLiteral("hosts"), hosts}})
        .toJson(QJsonDocument::Indented);
}

WebResponse SiteWeb::answer(const WebRequest &request) const
{
    // Paths are matched exactly; the query string is kept apart in request.query.
    const SiteSnapshot site = m_snapshot();
    if (request.path == "/metrics") {
        WebResponse r;
        r.contentType = "text/plain; version=0.0.4; charset=utf-8";
        r.body = metrics(site);
        return r;
    }
    if (request.path == "/healthz") {
        WebResponse r;
        bool healthy = false;
        r.body = health(site, &healthy);
        r.status = healthy ? 200 : 503;
        r.contentType = "application/json";
        return r;
    }
    if (request.path == "/advise.json")
        return advice(request, site);
    return page(QString::fromUtf8(request.path), site);
}

WebResponse SiteWeb::advice(const WebRequest &request, const SiteSnapshot &site) const
{
    // A missing key is accepted. A key that is present must parse as an ISO date and be exactly 10
    // bytes, so any other length is refused even if QDate accepts it.
    const auto date = [&request](const char *key, QDate &day) {
        if (!request.query.contains(key))
            return true;
        day = QDate::fromString(QString::fromUtf8(request.query.value(key)), Qt::ISODate);
        return day.isValid() && request.query.value(key).size() == 10;
    };
    AdviceRequest ask;
    QDate from, to;
    if (!date("from", from) || !date("to", to))
        return json(400, {{QStringLiteral("error"), QStringLiteral("from= and to= are dates YYYY-MM-DD")}});
    ask.to = to.isValid() ? to : m_clock().date();
    // The default range spans 90 days counted inclusively: to= and the 89 days before it.
    ask.from = from.isValid() ? from : ask.to.addDays(-(DefaultAdviceDays - 1));
    if (ask.from > ask.to)
        return json(400, {{QStringLiteral("error"), QStringLiteral("from= is after to=")}});
    // Only the exact value "1" turns all_hosts on.
    ask.allHosts = request.query.value("all_hosts") == "1";
    // As the archive keeps the name: a ";" in it is a "," there.
    ask.host = sanitizeLicText(QString::fromUtf8(request.query.value("host")));
    if (!ask.allHosts && ask.host.isEmpty())
        return json(400, {{QStringLiteral("error"), QStringLiteral("give host=NAME or all_hosts=1")}});
    ask.format = CapacityAnswerFormat::Format::Json;
    if (m_archive.kind == ArchiveLocation::Kind::Off)
        return json(503, {{QStringLiteral("error"), QStringLiteral("archive=off: there is no archive to answer from")}});
    // Configured names are compared in their sanitized form, the same form ask.host has.
    const bool configured = std::any_of(site.hosts.cbegin(), site.hosts.cend(),
                                        [&ask](const HostStatus &h) { return sanitizeLicText(h.name) == ask.host; });
    const bool unknown = !ask.allHosts && !configured;
    QString text, error;
    switch (seatwatch::advise(m_archive, ask, text, &error)) {
    case AdviceFailure::None: {
        WebResponse r;
        r.contentType = "application/json";
        r.body = text.toUtf8();
        return r;
    }
    case AdviceFailure::Archive:
        return json(503, {{QStringLiteral("error"), error}});
    case AdviceFailure::Unanswerable:
        // A host neither sampled here nor in the archive is unknown; a known one has no answer yet.
        return json(unknown && error.startsWith(QLatin1String("no host \"")) ? 404 : 409,
                    {{QStringLiteral("error"), error}});
    }
    // Reached only by a value outside the three cases above.
    return json(500, {});
}

} // namespace seatwatch
