#pragma once
// The small state files of the data folder that keep lines per licence host, keyed "host;"
// (the alert state, the day a report's skipped parts were last logged). Pure functions on the
// file's bytes: a host's value is found or replaced, other hosts' lines stay as they are.
// Nothing here fails; a host name's ';' and line breaks are written as ',' and blanks.
#include <QByteArray>
#include <QString>

namespace seatwatch {

// The key a host's lines start with: the host as UTF-8 with ';' and line breaks made harmless,
// then ';'.
QByteArray hostStateKey(const QString &host);

// The value kept for host; empty when the host has no line.
QByteArray hostStateValue(const QByteArray &stateFile, const QString &host);

// The file's bytes with host's line set to value (CR LF lines, the host's line last).
QByteArray withHostState(const QByteArray &stateFile, const QString &host, const QByteArray &value);

} // namespace seatwatch
