#pragma once
// File-system questions the program asks: does a file exist, make a folder current,
// and how paths below the program's folder are spelled. Failures are reported through
// the MessageSink where the caller expects a box, and ignored where it does not.
#include "util/MessageSink.h"

#include <QString>

namespace seatwatch {

// True for an existing ordinary file (read-only included). Hidden entries do not count
// (on Unix-like systems a name starting with "."); a directory counts only with isDirectory.
// A malformed path shows "Error determining file exist --> " and gives false.
bool fileExists(const QString &fileName, bool isDirectory, MessageSink *sink = nullptr);

// Makes path the process's current directory; a failure is silently ignored.
void setCurDir(const QString &path);

// Joins a folder and a relative part with the platform's separator.
QString joinPath(const QString &folder, const QString &relative);

// The collector's file name on this platform.
QString collectorFileName();

} // namespace seatwatch
