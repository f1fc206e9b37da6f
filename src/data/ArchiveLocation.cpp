#include "data/ArchiveLocation.h"
#include "data/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>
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

const QString Mask = QStringLiteral("***");

// Where the password of a "scheme://user:password@host..." value lies; false when it has none.
bool passwordSpan(const QString &value, qsizetype &start, qsizetype &length)
{
    const qsizetype scheme = value.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return false;
    const qsizetype at = value.lastIndexOf(QLatin1Char('@')); // a password may hold an "@" of its own
    const qsizetype colon = value.indexOf(QLatin1Char(':'), scheme + 3);
    if (at < 0 || colon < 0 || colon > at)
        return false;
    start = colon + 1;
    length = at - start;
    return true;
}

const QRegularExpression &passwordParameter()
{
    static const QRegularExpression pattern(QStringLiteral("([?&]password=)([^&#]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool parsePostgresUri(const QString &value, ArchiveLocation &loc, QString *error)
{
    const QUrl url(value, QUrl::StrictMode);
    const auto bad = [&value](const QString &why) {
        return QStringLiteral("archive \"%1\" is not a postgresql://user[:password]@host[:port]/dbname URI: %2")
            .arg(maskedArchiveSetting(value), why);
    };
    if (!url.isValid()) {
        // Qt's reason quotes the whole value ("source was ..."): only its first part is said.
        const QString reason = url.errorString().section(QStringLiteral("; source was"), 0, 0);
        return fail(error, bad(maskSecrets(reason, archiveSecrets(value))));
    }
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
            return fail(error, bad(QStringLiteral("unknown parameter \"%1\"").arg(item.first)));
    }
    if (loc.database.isEmpty() || loc.database.contains(QLatin1Char('/')))
        return fail(error, bad(QStringLiteral("no database name")));
    if (loc.port < 1 || loc.port > 65535)
        return fail(error, bad(QStringLiteral("bad port")));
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

QString maskedArchiveSetting(const QString &value)
{
    QString masked = value;
    qsizetype start = 0, length = 0;
    if (passwordSpan(masked, start, length))
        masked.replace(start, length, Mask);
    return masked.replace(passwordParameter(), QStringLiteral("\\1") + Mask);
}

QStringList archiveSecrets(const QString &value)
{
    QStringList found;
    qsizetype start = 0, length = 0;
    if (passwordSpan(value, start, length))
        found << value.mid(start, length);
    for (auto it = passwordParameter().globalMatch(value); it.hasNext();)
        found << it.next().captured(2);
    QStringList secrets;
    for (const QString &s : std::as_const(found)) {
        for (const QString &form : {s, QUrl::fromPercentEncoding(s.toUtf8())})
            if (!form.isEmpty() && !secrets.contains(form))
                secrets << form;
    }
    return secrets;
}

QString maskSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets)
        text.replace(secret, Mask);
    return text;
}

bool parseArchiveSetting(const QString &value, const QString &programFolder, ArchiveLocation &location,
                         QString *error)
{
    const QString v = value.trimmed();
    ArchiveLocation loc;
    if (v.isEmpty() || v == QLatin1String("sqlite")) {
        loc.kind = ArchiveLocation::Kind::Sqlite;
        loc.sqlitePath = ProgramFolder(programFolder).archiveFile();
    } else if (v == QLatin1String("off")) {
        loc.kind = ArchiveLocation::Kind::Off;
    } else if (v.startsWith(QLatin1String("sqlite:"))) {
        const QString path = v.mid(7).trimmed();
        if (path.isEmpty())
            return fail(error, QStringLiteral("archive \"sqlite:\" names no file"));
        loc.kind = ArchiveLocation::Kind::Sqlite;
        loc.sqlitePath = ProgramFolder(programFolder).resolve(path);
    } else if (v.startsWith(QLatin1String("postgresql://")) || v.startsWith(QLatin1String("postgres://"))) {
        if (!parsePostgresUri(v, loc, error))
            return false;
    } else {
        return fail(error, QStringLiteral("archive \"%1\" is none of sqlite, sqlite:<path>, "
                                          "postgresql://user@host/dbname or off").arg(maskedArchiveSetting(v)));
    }
    location = loc;
    return true;
}

} // namespace seatwatch
