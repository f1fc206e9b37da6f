#pragma once
// Writes a whole file or nothing. The bytes go to a temporary file in the target's own folder,
// which replaces the target by a rename only after the write, the flush and the close have
// all succeeded. Failure: false and a reason naming the file; the target keeps its old content
// (or stays absent) and the temporary file is removed.
#include <QByteArray>
#include <QString>

namespace seatwatch {

bool writeFileAtomically(const QString &fileName, const QByteArray &bytes, QString *reason);

} // namespace seatwatch
