#pragma once
// The lines of the collector's alert state file (data/getLicData.alert), shared by the collector
// that keeps it and the window that shows it: "host;above" or "host;below" for the usage
// threshold, "host;expiry;YYYY-MM-DD;warning" or "host;expiry;YYYY-MM-DD;renewed" for the licence
// expiry. Pure bytes in, bytes out: reading cannot fail, a line of no known shape is kept as it
// is, and a ';' in a host is written as ',' so a host always ends at the first ';'.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace seatwatch {

// A host's expiry episode: the date last warned of, and whether the warning still stands
// (false once a report showed the expiry beyond the window: the licence was renewed).
struct ExpiryEpisode {
    QDate expires;
    bool warning = false;

    bool operator==(const ExpiryEpisode &o) const { return expires == o.expires && warning == o.warning; }
    bool operator!=(const ExpiryEpisode &o) const { return !(*this == o); }
};

struct HostExpiry {
    QString host; // as written in the file
    QDate expires;
};

// Usage: whether host is kept above its threshold (false when absent), and the bytes with it set.
bool alertStateIn(const QByteArray &stateFile, const QString &host);
QByteArray withAlertState(const QByteArray &stateFile, const QString &host, bool above);

// Expiry: host's episode (none when absent or unreadable), and the bytes with it set.
std::optional<ExpiryEpisode> expiryEpisodeIn(const QByteArray &stateFile, const QString &host);
QByteArray withExpiryEpisode(const QByteArray &stateFile, const QString &host, const ExpiryEpisode &episode);

// Every host whose expiry warning stands, in the file's order.
QList<HostExpiry> expiryWarningsIn(const QByteArray &stateFile);

} // namespace seatwatch
