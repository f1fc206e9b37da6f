#pragma once
// The desktop's system tray as the window's notifier. The tray icon is made on the first
// notification and stays for the program's life; where the desktop has no tray (or cannot show
// messages) nothing is made and notify answers false.
#include "app/TrayNotifier.h"

#include <memory>

class QSystemTrayIcon;

namespace seatwatch {

class SystemTrayNotifier : public TrayNotifier {
public:
    SystemTrayNotifier();
    ~SystemTrayNotifier() override;

    bool notify(const QString &title, const QString &text) override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace seatwatch
