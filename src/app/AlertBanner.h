#pragma once
// The alert threshold's warning in the main window: the title strip turns to its warning colour
// while the latest live sample is at or over getLicData.conf's alert_at, or while the collector's
// alert state holds a licence expiry warning (expiry_warn_days=), and the tray says so once per
// episode. The settings and state files are read at every call, so an edited threshold counts
// without a restart; a missing or invalid file means no threshold and no expiry warning (no
// box: the collector reports the file itself).
#include "data/AlertWatch.h"
#include "data/oxLicenseTypes.h"

#include <QDate>
#include <QString>

#include <functional>

class QLabel;

namespace seatwatch {

class TrayNotifier;

class AlertBanner {
public:
    // tray may be null: no notifications. today tells an expiry still ahead from one past.
    AlertBanner(QString programFolder, QLabel *title, TrayNotifier *tray, std::function<QDate()> today);

    // live: samples is today's day file as just charted; otherwise nothing is warned of and the
    // episode stays as it was.
    void show(const LicTable &samples, bool live);

private:
    QString m_programFolder;
    QLabel *m_title;
    TrayNotifier *m_tray;
    std::function<QDate()> m_today;
    AlertWatch m_watch;
};

} // namespace seatwatch
