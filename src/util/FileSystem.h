#pragma once
// File-system questions the program asks: does a file exist, make a folder current,
// and how paths below the program's folder are spelled. A malformed name is told apart from
// a missing file so the caller can say so; making a folder current fails silently.
#include <QString>

namespace seatwatch {

enum class FileCheck { Exists, Missing, BadName };

// Exists for an existing ordinary file (read-only included). Hidden entries do not count
// (on Unix-like systems a name starting with "."); a directory counts only with isDirectory.
// An empty name, or one with a NUL inside, is BadName.
FileCheck checkFile(const QString &fileName, bool isDirectory);
bool fileExists(const QString &fileName, bool isDirectory);

// Makes path the process's current directory; a failure is silently ignored.
void setCurDir(const QString &path);

// Joins a folder and a relative part with the platform's separator.
QString joinPath(const QString &folder, const QString &relative);

// The collector's file name on this platform.
QString collectorFileName();

} // namespace seatwatch
