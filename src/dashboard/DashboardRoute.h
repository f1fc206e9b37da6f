#pragma once
// The dashboard's addresses: "/", "/host/<name>", "/all-hosts" and "/month/<yyyy-MM>" (the
// monthly capacity report of every host and the pool). A host's name is percent-encoded in its address, every byte
// but letters, digits, "-" and "_" (a "." too, so "." and ".." stay names, never path steps).
// parse() takes only what hostLink() and friends make: anything else is NotFound, never an error.
#include <QDate>
#include <QString>

namespace seatwatch {

struct DashboardRoute {
    enum class Kind { Front, Host, AllHosts, Month, NotFound };
    Kind kind = Kind::NotFound;
    QString host;  // decoded, for Host
    QDate month;   // its first day, for Month

    static DashboardRoute parse(const QString &path);

    static QString hostLink(const QString &host);
    static QString monthLink(const QDate &month);
    static QString allHostsLink();
};

} // namespace seatwatch
