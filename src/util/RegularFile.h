#pragma once
// Opening files in folders that other accounts may write to. The last part of the path is
// never followed when it is a link, and only a regular file is used: a planted link, FIFO or
// device can neither redirect, hang nor flood the program. A refusal or an open that fails is
// false plus a reason ("it is a FIFO, not a regular file", or the system's text) that the
// caller puts after the file's name; a refused path is left exactly as it was.
#include <QIODevice>
#include <QString>

class QFile;

namespace seatwatch {

enum class PathKind { Missing, Regular, Link, Other };

// What lies at fileName, without following a link there; Other for anything else (a FIFO, a
// device, a folder) and for a path that cannot be looked at, with *reason saying which.
PathKind pathKind(const QString &fileName, QString *reason = nullptr);

// True when fileName is missing or a regular file that is no link; otherwise false + *reason.
bool checkRegularOrMissing(const QString &fileName, QString *reason);

// Opens fileName into file (which must be closed) with mode. Write modes create a missing
// file (NewOnly: only a new one); ReadOnly and ExistingOnly never create. Truncate cuts the
// file only once it is known to be regular. *existed tells whether the file was there before.
// The file is opened from its handle, so file.fileName() stays empty: callers name the file.
// On Windows the same checks look for reparse points instead of refusing to follow them.
// Who may use a file it creates (the umask may take more away): everyone (0666), or only its
// owner and group (0660), for files that say more than the samples do (the log, the alert state).
enum class FileAccess { Everyone, OwnerAndGroup };

bool openRegularFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode, QString *reason,
                     bool *existed = nullptr, FileAccess access = FileAccess::Everyone);

} // namespace seatwatch
