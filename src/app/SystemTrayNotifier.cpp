/*
 * Hands a warning notification to the desktop tray and makes the tray icon on the first call that
 * the desktop can take.
 */
#include "app/SystemTrayNotifier.h"

#include "app/Artwork.h"

#include <QSystemTrayIcon>

namespace seatwatch {

// Defined here rather than in the header, so unique_ptr deletes QSystemTrayIcon where its full
// type is known.
SystemTrayNotifier::SystemTrayNotifier() = default;
SystemTrayNotifier::~SystemTrayNotifier() = default;

bool SystemTrayNotifier::notify(const QString &title, const QString &text)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>(Artwork::windowIcon());
        m_icon->setToolTip(QStringLiteral("Seatwatch"));
    }
    m_icon->show();
    m_icon->showMessage(title, text, QSystemTrayIcon::Warning);
    return true;
}

} // namespace seatwatch
