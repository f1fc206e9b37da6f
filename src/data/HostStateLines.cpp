/*
 * Reads and rewrites per-host lines in a state file's bytes; hostStateKey builds the "host;"
 * prefix that both the lookup and the rewrite match against.
 */
#include "data/HostStateLines.h"

#include <QList>

namespace seatwatch {

QByteArray hostStateKey(const QString &host)
{
    QByteArray key = host.toUtf8();
    // A ';' inside the name would end the key early, and a line break would split the record in
    // two.
    key.replace(';', ',').replace('\r', ' ').replace('\n', ' ');
    return key + ';';
}

QByteArray hostStateValue(const QByteArray &stateFile, const QString &host)
{
    const QByteArray key = hostStateKey(host);
    for (QByteArray line : stateFile.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(key))
            return line.mid(key.size());
    }
    return QByteArray();
}

QByteArray withHostState(const QByteArray &stateFile, const QString &host, const QByteArray &value)
{
    const QByteArray key = hostStateKey(host);
    QByteArray out;
    for (QByteArray line : stateFile.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank lines and every old line of this host are dropped, so repeated writes leave
        // exactly one line for it, appended last.
        if (!line.isEmpty() && !line.startsWith(key))
            out += line + "\r\n";
    }
    return out + key + value + "\r\n";
}

} // namespace seatwatch
