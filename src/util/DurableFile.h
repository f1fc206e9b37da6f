#pragma once
// Writing files so that a full disk, a read-only folder or a power cut never leaves a
// half-written file in place of a whole one. replaceFileDurably writes a hidden temporary
// file beside the target, checks every write, syncs, closes and only then renames it over
// the target and syncs the folder; on any failure the temporary file is removed and the old
// file stays byte for byte. Only a regular file (or none) is replaced or read: a link, FIFO,
// device or folder there is refused and left as it is, and the temporary file is created
// new, never through a link. Failures come back as false plus a reason carrying the system's
// own text.
#include "util/RegularFile.h"

#include <QByteArray>
#include <QString>

class QFileDevice;

namespace seatwatch {

// Writes all of bytes at the device's position; a short write goes on until the system
// says why it stopped. On failure *reason holds that (the caller names the file).
bool writeAll(QFileDevice &file, const QByteArray &bytes, QString *reason);

// Reads all of fileName into bytes, at most maxBytes; a missing file gives empty bytes and
// *existed false. A file that cannot be read whole (or is larger, or is no regular file) is a
// failure, so nobody rewrites a file from part of it.
bool readWholeFile(const QString &fileName, QByteArray &bytes, bool *existed, QString *error,
                   qint64 maxBytes = 64 * 1024 * 1024);

enum class FileSync {
    ToDisk,     // synced before the rename and the folder after it: survives a power cut
    RenameOnly  // for files rewritten every run anyway (metrics): atomic, but not synced
};

// Replaces (or creates) fileName with exactly bytes; see above. access: who may use a new file.
bool replaceFileDurably(const QString &fileName, const QByteArray &bytes, QString *error,
                        FileSync sync = FileSync::ToDisk, FileAccess access = FileAccess::Everyone);

} // namespace seatwatch
