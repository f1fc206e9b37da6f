#pragma once
// The operating system's calls that make written bytes durable: sync an open file, sync a
// folder (so a new or renamed name survives a power cut) and rename over an existing file in
// one step. Each returns false plus the system's own reason ("No space left on device",
// "Read-only file system"); a failed call changes nothing that was not changed before it.
#include <QString>

class QFileDevice;

namespace seatwatch {

// Waits until the open file's data and size are on the disk (fsync; FlushFileBuffers). A
// reason names fileName, or the file's own name (empty for a file opened from its handle).
bool syncFile(QFileDevice &file, QString *error, const QString &fileName = QString());

// Waits until the folder's entries are on the disk. A no-op where the platform keeps names
// durable by itself (Windows).
bool syncFolder(const QString &folder, QString *error);

// Gives `from` the name `to`, replacing an existing `to` atomically.
bool renameOver(const QString &from, const QString &to, QString *error);

// The system's text for an error number of the C library.
QString systemErrorText(int code);

} // namespace seatwatch
