#pragma once
// The folder name a licence host's files live under, below seatwatchd's data folder: every
// byte of the name's UTF-8 outside A-Z a-z 0-9 . _ - is written as %XX (upper-case hex), and the
// names "." and ".." become "%2E" and "%2E%2E", so no name can climb out of the data folder,
// clash with another name or need quoting. Pure; it cannot fail.
#include <QString>

namespace seatwatch {

QString hostFolderName(const QString &host);

} // namespace seatwatch
