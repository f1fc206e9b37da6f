#pragma once
// Start-up: one copy per user and executable, the main window loaded, titled with the
// version and shown centred; then the window's events drive the program.
#include <functional>

class QApplication;
class QString;

namespace seatwatch {

class frmMain;

// The design caption with this build's version appended: "<caption> - 1.2.3".
QString versionedTitle(const QString &caption);

// Returns the program's exit code. prepare, when given, sees the window before its load step
// (the benchmarks' measuring build hooks its probe in there; the program passes none).
int Main(QApplication &app, const std::function<void(frmMain &)> &prepare = {});

} // namespace seatwatch
