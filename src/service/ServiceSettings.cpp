/*
 * Reads the service's settings file: key=value lines with global keys first, then [host NAME]
 * sections whose keys go to the last host opened. Global keys are checked as they come. Host keys
 * other than period= are handed to applyCollectorSetting, the same reader getLicData.conf uses.
 * After all lines, checks that need the whole file run in order: data= present, the archive
 * resolved against it, each host's alert command, then web users and TLS when listening off
 * loopback. Any failure stops at once with the file and line, and the caller's settings are set
 * only when every check passes.
 */
#include "service/ServiceSettings.h"

#include "data/SampleLine.h"
#include "util/DurableFile.h"
#include "util/LogText.h"

#include <QDir>
#include <QHostAddress>

namespace seatwatch {

namespace {

// The settings file is refused past 1 MiB, before any parsing.
constexpr qint64 MaxFileBytes = 1024 * 1024;
// Host names are limited by their UTF-8 size, not their character count.
constexpr int MaxHostNameBytes = 255;
constexpr int MaxParallelCommands = 256;
constexpr int MaxConnectionLimit = 65536;
constexpr int MaxRequestTimeoutSeconds = 3600;

// Host keys: the licence command's and the alerts', as getLicData.conf spells them, plus period=.
bool isHostKey(const QString &key)
{
    static const QStringList keys{QStringLiteral("command"),  QStringLiteral("product"),
                                  QStringLiteral("timeout"),  QStringLiteral("mode"),
                                  QStringLiteral("alert_at"), QStringLiteral("alert_command"),
                                  QStringLiteral("expiry_warn_days")};
    return keys.contains(key);
}

bool number(const QString &key, const QString &value, int min, int max, int &target, QString *reason)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    // Bounds are inclusive: with 1..256, "256" passes while "0" and "257" are refused. target is
    // left as it was on refusal.
    if (!ok || n < min || n > max) {
        *reason = QStringLiteral("%1 \"%2\" is not a number in %3..%4").arg(key, boundedLogText(value)).arg(min).arg(max);
        return false;
    }
    target = n;
    return true;
}

// "127.0.0.1:9731", "[::1]:9731".
bool parseListen(const QString &value, ServiceSettings &s, QString *reason)
{
    // The port follows the last colon, so an IPv6 address keeps its own colons: "[::1]:9731"
    // splits into "[::1]" and "9731".
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    QString address = colon < 0 ? QString() : value.left(colon);
    const bool bracketed = address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']'));
    if (bracketed)
        address = address.mid(1, address.size() - 2);
    bool portOk = false;
    const uint port = colon < 0 ? 0 : value.mid(colon + 1).toUInt(&portOk);
    QHostAddress host;
    const bool v6 = address.contains(QLatin1Char(':'));
    if (colon < 0 || !portOk || port < 1 || port > 65535 || !host.setAddress(address) || v6 != bracketed
        || host.protocol() == QAbstractSocket::AnyIPProtocol) {
        *reason = QStringLiteral("listen \"%1\" is not ADDRESS:PORT (one address, IPv6 as [::1]:9731)")
                      .arg(boundedLogText(value));
        return false;
    }
    s.listenAddress = host.toString();
    s.listenPort = quint16(port);
    // listenLoopback later decides whether web users and TLS are required.
    s.listenLoopback = host.isLoopback();
    return true;
}

// Everything between "[host " and the line's last "]".
bool parseHostName(const QString &line, QString &name, QString *reason)
{
    // The name runs to the line's last ']', so it may itself hold one: "[host a]b]" gives "a]b".
    // "[host ]" gives an empty name, refused below.
    const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
    if (!line.startsWith(QLatin1String("[host ")) || close < 0 || close != line.size() - 1) {
        *reason = QStringLiteral("expected a section \"[host NAME]\", found \"%1\"").arg(boundedLogText(line));
        return false;
    }
    name = line.mid(6, close - 6);
    const qsizetype bytes = name.toUtf8().size();
    if (bytes < 1 || bytes > MaxHostNameBytes) {
        *reason = QStringLiteral("host name of %1 bytes, not 1..%2").arg(bytes).arg(MaxHostNameBytes);
        return false;
    }
    for (const QChar c : name) {
        // Refuses C0 controls, DEL and any other Unicode control, such as a tab or U+0085.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) {
            *reason = QStringLiteral("host name holds a control character");
            return false;
        }
    }
    return true;
}

bool applyGlobal(const QString &key, const QString &value, ServiceSettings &s, QString *reason)
{
    if (key == QLatin1String("listen"))
        return parseListen(value, s, reason);
    if (key == QLatin1String("data")) {
        if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
            *reason = QStringLiteral("data \"%1\" is not an absolute folder").arg(boundedLogText(value));
            return false;
        }
        // cleanPath drops a trailing slash and resolves "." and "..", so "/var/lib/sw/" becomes
        // "/var/lib/sw".
        s.dataFolder = QDir::cleanPath(value);
        return true;
    }
    if (key == QLatin1String("archive")) {
        s.archive = value;
        return true; // parsed once data= is known
    }
    if (key == QLatin1String("max_parallel"))
        return number(key, value, 1, MaxParallelCommands, s.maxParallel, reason);
    if (key == QLatin1String("max_connections"))
        return number(key, value, 1, MaxConnectionLimit, s.maxConnections, reason);
    if (key == QLatin1String("max_connections_per_address"))
        return number(key, value, 1, MaxConnectionLimit, s.maxConnectionsPerAddress, reason);
    if (key == QLatin1String("request_timeout"))
        return number(key, value, 1, MaxRequestTimeoutSeconds, s.requestTimeoutSeconds, reason);
    // The three file keys share one check; any key not matched by then is unknown.
    QString *file = key == QLatin1String("web_users") ? &s.webUsers
        : key == QLatin1String("tls_cert")            ? &s.tlsCert
        : key == QLatin1String("tls_key")             ? &s.tlsKey
                                                      : nullptr;
    if (!file) {
        *reason = QStringLiteral("unknown key \"%1\"").arg(boundedLogText(key));
        return false;
    }
    // Only absolute names are taken here; whether the files can be read is checked when the
    // service starts.
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        *reason = QStringLiteral("%1 \"%2\" is not an absolute file name").arg(key, boundedLogText(value));
        return false;
    }
    *file = value;
    return true;
}

bool applyHost(const QString &key, const QString &value, HostSettings &h, QString *reason)
{
    // period= belongs to the service alone and is bounded by MinPeriodSeconds..MaxPeriodSeconds.
    if (key == QLatin1String("period"))
        return number(key, value, MinPeriodSeconds, MaxPeriodSeconds, h.periodSeconds, reason);
    if (!isHostKey(key)) {
        *reason = QStringLiteral("unknown key \"%1\" in a host section").arg(boundedLogText(key));
        return false;
    }
    // A host's keys are getLicData.conf's: one reader for both files.
    return applyCollectorSetting(key, value, ProgramFolder(QString()), h.sampling, reason) == SettingApplied::Applied;
}

// The archive: "sqlite" and no archive= mean <data>/archive.sqlite; a relative sqlite: path lies below data=.
bool resolveArchive(ServiceSettings &s, QString *reason)
{
    if (s.archive.isEmpty() || s.archive == QLatin1String("sqlite")) {
        s.archiveLocation = ArchiveLocation();
        s.archiveLocation.kind = ArchiveLocation::Kind::Sqlite;
        s.archiveLocation.sqlitePath = QDir::toNativeSeparators(QDir(s.dataFolder).filePath(QStringLiteral("archive.sqlite")));
        return true;
    }
    return parseArchiveSetting(s.archive, s.dataFolder, s.archiveLocation, reason);
}

} // namespace

// Linear search on the exact name. Parsing refuses duplicates, so the first match is the only one.
const HostSettings *ServiceSettings::host(const QString &name) const
{
    for (const HostSettings &h : hosts) {
        if (h.name == name)
            return &h;
    }
    return nullptr;
}

bool parseServiceSettings(const QString &text, const QString &fileName, ServiceSettings &settings, QString *error)
{
    ServiceSettings s;
    const auto fail = [&](int lineNumber, const QString &reason) {
        *error = lineNumber > 0 ? QStringLiteral("%1 line %2: %3").arg(fileName).arg(lineNumber).arg(reason)
                                : QStringLiteral("%1: %2").arg(fileName, reason);
        return false;
    };
    // n counts every line from 0, blank and comment lines too, so n + 1 is the 1-based line
    // reported.
    const QStringList lines = settingsLines(text);
    for (int n = 0; n < lines.size(); ++n) {
        // Spaces are trimmed before testing for comments and sections, so an indented "# x" is a
        // comment.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString reason;
        if (line.startsWith(QLatin1Char('['))) {
            HostSettings host;
            if (!parseHostName(line, host.name, &reason))
                return fail(n + 1, reason);
            // Checked before the host is appended, so the earlier host is found and its line
            // quoted.
            if (const HostSettings *earlier = s.host(host.name))
                return fail(n + 1, QStringLiteral("host \"%1\" is named twice (first in line %2)")
                                       .arg(boundedLogText(host.name)).arg(earlier->line));
            host.line = n + 1;
            host.sampling.host = host.name;
            s.hosts.append(host);
            continue;
        }
        // The first '=' splits, so a value may hold more: "command=a=b" gives the key "command"
        // and the value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return fail(n + 1, QStringLiteral("expected key=value, found \"%1\"").arg(boundedLogText(line)));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys before the first section are global. After it, every key goes to the last host
        // opened, so a global key placed after a host section is refused as unknown there.
        const bool applied = s.hosts.isEmpty() ? applyGlobal(key, value, s, &reason)
                                               : applyHost(key, value, s.hosts.last(), &reason);
        if (!applied)
            return fail(n + 1, reason);
    }
    // Checked after all lines, since data= may appear anywhere in the global part.
    if (s.dataFolder.isEmpty())
        return fail(0, QStringLiteral("data= is missing: the folder for the hosts' day files"));
    // Archive resolution needs data=, so it runs only after data= is known to be present.
    if (QString reason; !resolveArchive(s, &reason))
        return fail(0, reason);
    for (const HostSettings &h : s.hosts) {
        // A host whose alert command cannot run is refused at the line of its section.
        if (QString reason; !alertCommandCanRun(h.sampling, &reason))
            return fail(h.line, QStringLiteral("host \"%1\": %2").arg(boundedLogText(h.name), reason));
    }
    // Off loopback, web_users=, tls_cert= and tls_key= are all required, and the reason lists
    // every one that is missing, for example "web_users=, tls_key=".
    if (!s.listenLoopback) {
        QStringList missing;
        if (s.webUsers.isEmpty())
            missing << QStringLiteral("web_users=");
        if (s.tlsCert.isEmpty())
            missing << QStringLiteral("tls_cert=");
        if (s.tlsKey.isEmpty())
            missing << QStringLiteral("tls_key=");
        if (!missing.isEmpty())
            return fail(0, QStringLiteral("listen=%1 is not a loopback address, which needs %2")
                               .arg(s.listenAddress, missing.join(QStringLiteral(", "))));
    }
    // The caller's settings are replaced only here, after every check has passed.
    settings = s;
    return true;
}

bool readServiceSettings(const QString &fileName, ServiceSettings &settings, QString *error)
{
    QByteArray bytes;
    bool existed = false;
    // An unreadable or oversized file fails with readWholeFile's reason. A missing file comes back
    // through existed and is refused next.
    if (!readWholeFile(fileName, bytes, &existed, error, MaxFileBytes))
        return false;
    if (!existed) {
        *error = QStringLiteral("%1: no such file").arg(fileName);
        return false;
    }
    return parseServiceSettings(decodeLine(bytes), fileName, settings, error);
}

} // namespace seatwatch
