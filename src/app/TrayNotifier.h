#pragma once
// Where the main window says something without a box: a notification beside the clock. The
// program hands in the system tray's; tests hand in a recorder. A desktop without a tray shows
// nothing and reports nothing.
#include <QString>

namespace seatwatch {

class TrayNotifier {
public:
    virtual ~TrayNotifier() = default;
    // True when the notification was handed to the desktop.
    virtual bool notify(const QString &title, const QString &text) = 0;
};

} // namespace seatwatch
