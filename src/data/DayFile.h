#pragma once
// Where the samples of a day lie below the program's folder, and the date texts that name them.
// Pure functions of the date handed in: callers inject "today" so tests can pick any day.
#include <QDate>
#include <QString>

namespace seatwatch {

// "DATE" mm-dd-yyyy, "DAY" d, "MONTH" mm, "YEAR" yyyy; any other mode (case matters) gives "".
QString getDate(const QString &mode, const QDate &today);

// <programFolder>/data
QString dataFolder(const QString &programFolder);

// <programFolder>/data/curData<MM>_<d>.txt, with the platform's separators.
QString dayFileName(const QString &programFolder, const QDate &day);

} // namespace seatwatch
