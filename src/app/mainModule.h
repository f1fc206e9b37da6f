#pragma once
// Start-up: one copy per user and executable, the main window loaded, titled with the
// version and shown centred; then the window's events drive the program.
class QApplication;

namespace seatwatch {

// Returns the program's exit code.
int Main(QApplication &app);

} // namespace seatwatch
