#pragma once
// Start-up: one copy per user and executable, the main window loaded, titled with the
// version and shown centred; then the window's events drive the program.
class QApplication;
class QString;

namespace seatwatch {

// The design caption with this build's version appended: "<caption> - 1.2.3".
QString versionedTitle(const QString &caption);

// Returns the program's exit code.
int Main(QApplication &app);

} // namespace seatwatch
