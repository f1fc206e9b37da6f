/*
 * Keeps each host's alert state as lines of a small text file: a usage line whose rest after the
 * host's key has no ';' ("above" or "below"), and an expiry line whose rest starts with "expiry;"
 * followed by a date and "warning" or "renewed". The readers scan the lines in order and take the
 * first of the kind asked for. The writers rebuild the whole file: they drop that host's lines of
 * the same kind, keep every other line in order with CRLF endings, and append the new line last.
 * So after a write, a host has one line of that kind.
 */
#include "data/AlertStateFile.h"

#include "data/HostStateLines.h"

#include <functional>

namespace seatwatch {

namespace {

// The tag tells the two kinds of line apart: an expiry rest starts with it and holds ';', while a
// usage rest holds no ';'.
const QByteArray ExpiryTag = "expiry;";

QList<QByteArray> linesOf(const QByteArray &stateFile)
{
    QList<QByteArray> lines;
    // Both LF and CRLF files read the same, and blank lines, including the empty piece after a
    // final newline, are skipped.
    for (QByteArray line : stateFile.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// What follows "host;" on a usage line ("above"), or on an expiry line ("2026-12-24;warning").
bool isUsageRest(const QByteArray &rest) { return !rest.contains(';'); }

std::optional<ExpiryEpisode> expiryFromRest(const QByteArray &rest)
{
    if (!rest.startsWith(ExpiryTag))
        return std::nullopt;
    // The rest must hold exactly a date and a state, as in "expiry;<date>;warning" giving the
    // parts date and "warning". Any other state, extra field or invalid ISO date gives no episode.
    const QList<QByteArray> parts = rest.mid(ExpiryTag.size()).split(';');
    if (parts.size() != 2 || (parts[1] != "warning" && parts[1] != "renewed"))
        return std::nullopt;
    const QDate expires = QDate::fromString(QString::fromLatin1(parts[0]), Qt::ISODate);
    if (!expires.isValid())
        return std::nullopt;
    return ExpiryEpisode{expires, parts[1] == "warning"};
}

// The file without host's lines that `same` matches, with newLine appended.
QByteArray replacedLine(const QByteArray &stateFile, const QString &host,
                        const std::function<bool(const QByteArray &)> &same, const QByteArray &newLine)
{
    const QByteArray key = hostStateKey(host);
    QByteArray out;
    for (const QByteArray &line : linesOf(stateFile)) {
        // A line is dropped only when it starts with the host's key and its rest matches `same`,
        // so the host's other kind of line and every other host's lines survive.
        if (!(line.startsWith(key) && same(line.mid(key.size()))))
            out += line + "\r\n";
    }
    return out + key + newLine + "\r\n";
}

} // namespace

bool alertStateIn(const QByteArray &stateFile, const QString &host)
{
    const QByteArray key = hostStateKey(host);
    for (const QByteArray &line : linesOf(stateFile)) {
        // The first usage line of the host decides; with no such line the host counts as below.
        if (line.startsWith(key) && isUsageRest(line.mid(key.size())))
            return line.mid(key.size()) == "above";
    }
    return false;
}

QByteArray withAlertState(const QByteArray &stateFile, const QString &host, bool above)
{
    // Drops every usage line of this host, however many there were, before appending the single
    // new one.
    return replacedLine(stateFile, host, isUsageRest, above ? "above" : "below");
}

std::optional<ExpiryEpisode> expiryEpisodeIn(const QByteArray &stateFile, const QString &host)
{
    const QByteArray key = hostStateKey(host);
    for (const QByteArray &line : linesOf(stateFile)) {
        // The first expiry-tagged line of the host decides; if it does not parse, the result is
        // empty.
        if (line.startsWith(key) && line.mid(key.size()).startsWith(ExpiryTag))
            return expiryFromRest(line.mid(key.size()));
    }
    return std::nullopt;
}

QByteArray withExpiryEpisode(const QByteArray &stateFile, const QString &host, const ExpiryEpisode &episode)
{
    return replacedLine(stateFile, host, [](const QByteArray &rest) { return rest.startsWith(ExpiryTag); },
                        ExpiryTag + episode.expires.toString(Qt::ISODate).toLatin1()
                            + (episode.warning ? ";warning" : ";renewed"));
}

QList<HostExpiry> expiryWarningsIn(const QByteArray &stateFile)
{
    QList<HostExpiry> warnings;
    for (const QByteArray &line : linesOf(stateFile)) {
        // The host is the text before the first ';', and end > 0 requires that a ';' exists and
        // that the name before it is not empty.
        const qsizetype end = line.indexOf(';');
        const std::optional<ExpiryEpisode> episode = expiryFromRest(line.mid(end + 1));
        // Only episodes still warning are listed; "renewed" ones and usage lines, which give no
        // episode, are skipped.
        if (end > 0 && episode && episode->warning)
            warnings << HostExpiry{QString::fromUtf8(line.left(end)), episode->expires};
    }
    return warnings;
}

} // namespace seatwatch
