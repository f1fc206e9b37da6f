#include "dashboard/DashboardRoute.h"

#include <QStringList>
#include <QUrl>

namespace seatwatch {

namespace {

QString encoded(const QString &name)
{
    // "~" and "." left alone by the standard set would let ".." through as a path step.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArray(), QByteArrayLiteral(".~")));
}

// A name as the address carries it: well-formed UTF-8, at most 255 bytes, not empty.
bool decoded(const QString &segment, QString &name)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(segment.toLatin1());
    if (bytes.isEmpty() || bytes.size() > 255 || segment.contains(QLatin1Char('/')))
        return false;
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return false;
    // C0 controls and DEL name no host; C1 ones (a NEL) may be in a name the archive holds.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    name = text;
    return true;
}

QDate monthOf(const QString &text)
{
    if (text.size() != 7 || text.at(4) != QLatin1Char('-'))
        return {};
    const QDate day = QDate::fromString(text + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return day;
}

} // namespace

DashboardRoute DashboardRoute::parse(const QString &path)
{
    DashboardRoute route;
    if (path == QStringLiteral("/")) {
        route.kind = Kind::Front;
        return route;
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    // parts[0] is the empty text before the leading "/".
    if (parts.size() < 2 || !parts.at(0).isEmpty())
        return route;
    if (parts.size() == 2 && parts.at(1) == QStringLiteral("all-hosts")) {
        route.kind = Kind::AllHosts;
        return route;
    }
    if (parts.size() == 3 && parts.at(1) == QStringLiteral("month")) {
        route.month = monthOf(parts.at(2));
        route.kind = route.month.isValid() ? Kind::Month : Kind::NotFound;
        return route;
    }
    if (parts.size() == 3 && parts.at(1) == QStringLiteral("host") && decoded(parts.at(2), route.host)) {
        route.kind = Kind::Host;
        return route;
    }
    return DashboardRoute();
}

QString DashboardRoute::hostLink(const QString &host)
{
    return QStringLiteral("/host/") + encoded(host);
}

QString DashboardRoute::monthLink(const QDate &month)
{
    return QStringLiteral("/month/") + month.toString(QStringLiteral("yyyy-MM"));
}

QString DashboardRoute::allHostsLink()
{
    return QStringLiteral("/all-hosts");
}

} // namespace seatwatch
