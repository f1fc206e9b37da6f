#pragma once
// The dashboard's addresses: "/", "/host/<name>", "/host/<name>/month/<yyyy-MM>", "/all-hosts"
// and "/all-hosts/month/<yyyy-MM>". A host's name is percent-encoded in its address, every byte
// but letters, digits, "-" and "_" (a "." too, so "." and ".." stay names, never path steps).
// parse() takes only what hostLink() and friends make: anything else is NotFound, never an error.
#include <QDate>
#include <QString>

namespace seatwatch {

struct DashboardRoute {
    enum class Kind { Front, Host, HostMonth, AllHosts, AllHostsMonth, NotFound };
    Kind kind = Kind::NotFound;
    QString host;  // decoded, for Host and HostMonth
    QDate month;   // its first day, for the month pages

    static DashboardRoute parse(const QString &path);

    static QString hostLink(const QString &host);
    static QString monthLink(const QString &host, const QDate &month); // empty host: all hosts
    static QString allHostsLink();
};

} // namespace seatwatch
