#include "archive/ArchiveLocation.h"

#include "data/CollectorSettings.h"
#include "util/FileSystem.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace seatwatch {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool parsePostgresUri(const QString &value, ArchiveLocation &loc, QString *error)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString bad = QStringLiteral("archive \"%1\" is not a postgresql://user[:password]@host[:port]/dbname URI: %2");
    if (!url.isValid())
        return fail(error, bad.arg(QUrl(value).toDisplayString(QUrl::RemovePassword), url.errorString()));
    loc.kind = ArchiveLocation::Kind::Postgres;
    loc.user = url.userName(QUrl::FullyDecoded);
    loc.password = url.password(QUrl::FullyDecoded);
    loc.host = url.host(QUrl::FullyDecoded);
    loc.port = url.port(5432);
    loc.database = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("host"))
            loc.host = item.second;
        else if (item.first == QLatin1String("port"))
            loc.port = item.second.toInt();
        else
            return fail(error, bad.arg(url.toDisplayString(QUrl::RemovePassword),
                                       QStringLiteral("unknown parameter \"%1\"").arg(item.first)));
    }
    if (loc.database.isEmpty() || loc.database.contains(QLatin1Char('/')))
        return fail(error, bad.arg(url.toDisplayString(QUrl::RemovePassword), QStringLiteral("no database name")));
    if (loc.port < 1 || loc.port > 65535)
        return fail(error, bad.arg(url.toDisplayString(QUrl::RemovePassword), QStringLiteral("bad port")));
    return true;
}

} // namespace

QString ArchiveLocation::describe() const
{
    switch (kind) {
    case Kind::Off:
        return QStringLiteral("off");
    case Kind::Sqlite:
        return QDir::toNativeSeparators(sqlitePath);
    case Kind::Postgres:
        break;
    }
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host.startsWith(QLatin1Char('/')) ? QString() : host;
    text += QStringLiteral(":%1/%2").arg(port).arg(database);
    if (host.startsWith(QLatin1Char('/')))
        text += QStringLiteral("?host=") + host;
    return text;
}

QString defaultArchivePath(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/data/archive.sqlite"));
}

bool parseArchiveSetting(const QString &value, const QString &programFolder, ArchiveLocation &location,
                         QString *error)
{
    const QString v = value.trimmed();
    ArchiveLocation loc;
    if (v.isEmpty() || v == QLatin1String("sqlite")) {
        loc.kind = ArchiveLocation::Kind::Sqlite;
        loc.sqlitePath = defaultArchivePath(programFolder);
    } else if (v == QLatin1String("off")) {
        loc.kind = ArchiveLocation::Kind::Off;
    } else if (v.startsWith(QLatin1String("sqlite:"))) {
        const QString path = v.mid(7).trimmed();
        if (path.isEmpty())
            return fail(error, QStringLiteral("archive \"sqlite:\" names no file"));
        loc.kind = ArchiveLocation::Kind::Sqlite;
        loc.sqlitePath = QDir::cleanPath(QDir(programFolder).absoluteFilePath(path));
    } else if (v.startsWith(QLatin1String("postgresql://")) || v.startsWith(QLatin1String("postgres://"))) {
        if (!parsePostgresUri(v, loc, error))
            return false;
    } else {
        return fail(error, QStringLiteral("archive \"%1\" is none of sqlite, sqlite:<path>, "
                                          "postgresql://user@host/dbname or off").arg(v));
    }
    location = loc;
    return true;
}

bool readArchiveLocation(const QString &programFolder, ArchiveLocation &location, QString *error)
{
    CollectorSettings settings;
    if (!readCollectorSettings(programFolder, settings, error))
        return false;
    if (parseArchiveSetting(settings.archive, programFolder, location, error))
        return true;
    if (error)
        *error = QStringLiteral("getLicData.conf: ") + *error;
    return false;
}

} // namespace seatwatch
