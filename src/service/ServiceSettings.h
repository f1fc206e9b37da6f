#pragma once
// seatwatchd.conf: the getLicData.conf style ("key=value" lines, "#" comments, blanks around
// key and value ignored) with global keys first and one "[host NAME]" section per licence
// server after them. Strict: a line without "=", an unknown key, a bad value, a bad or repeated
// host name, a missing data=, or a listening address beyond loopback without web_users=,
// tls_cert= and tls_key= refuses the whole file with false plus a reason naming the file and
// the line (or each missing setting). Parsing is pure; readServiceSettings only reads the file.
#include "data/ArchiveLocation.h"
#include "data/CollectorSettings.h"

#include <QString>
#include <QVector>

namespace seatwatch {

struct HostSettings {
    QString name;              // [host NAME], passed as -lic_host NAME
    CollectorSettings sampling; // command, product, timeout, mode, alert_at, alert_command, expiry_warn_days
    int periodSeconds = 60;    // period=
    int line = 0;              // where the section starts, for messages
};

struct ServiceSettings {
    QString listenAddress = QStringLiteral("127.0.0.1"); // listen=ADDRESS:PORT, IPv6 as [::1]:9731
    quint16 listenPort = 9731;
    bool listenLoopback = true;
    QString dataFolder;        // data=, an absolute folder
    QString archive;           // archive= as written: only to mask its password in messages
    ArchiveLocation archiveLocation; // <data>/archive.sqlite when absent
    int maxParallel = 8;       // licence commands running at once
    QString webUsers;          // web_users=: "name:hash" lines for HTTP Basic authentication
    QString tlsCert;
    QString tlsKey;
    int maxConnections = 512;
    int maxConnectionsPerAddress = 32; // loopback exempt
    int requestTimeoutSeconds = 10;
    QVector<HostSettings> hosts;

    const HostSettings *host(const QString &name) const;
};

constexpr int MinPeriodSeconds = 5;
constexpr int MaxPeriodSeconds = 24 * 60 * 60;

// fileName names the file in reasons: "<fileName> line 4: unknown key \"colour\"".
bool parseServiceSettings(const QString &text, const QString &fileName, ServiceSettings &settings, QString *error);

bool readServiceSettings(const QString &fileName, ServiceSettings &settings, QString *error);

} // namespace seatwatch
