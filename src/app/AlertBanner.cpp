#include "app/AlertBanner.h"

#include "app/MainLayout.h"
#include "app/TrayNotifier.h"
#include "data/CollectorSettings.h"

#include <QTime>

namespace seatwatch {

AlertBanner::AlertBanner(QString programFolder, QLabel *title, TrayNotifier *tray)
    : m_programFolder(std::move(programFolder)), m_title(title), m_tray(tray)
{
}

void AlertBanner::show(const LicTable &samples, bool live)
{
    const LicData *latest = live && samples.size() > 0 ? &samples[samples.size() - 1] : nullptr;
    if (!latest || latest->MaxLicense <= 0) {
        // Nothing live to judge (or a sample that lacks its counts): no warning, episode as it was.
        showTitleWarning(m_title, false, QString());
        return;
    }
    // A bad file means no threshold: a box here would repeat the collector's report every sample.
    CollectorSettings settings;
    if (!readCollectorSettings(m_programFolder, settings, nullptr))
        settings.alertAt = AlertThreshold();
    const AlertWatch::Step step = m_watch.observe(settings.alertAt, latest->CurrentUsers, latest->MaxLicense);
    QString what = QStringLiteral("%1 of %2 licences in use").arg(latest->CurrentUsers).arg(latest->MaxLicense);
    // The time comes from the file: said only when it is one, so no stray markup reaches a tip.
    if (QTime::fromString(latest->TTime, QStringLiteral("HH:mm")).isValid())
        what += QStringLiteral(" at ") + latest->TTime;
    const QString threshold = QStringLiteral("alert_at=") + settings.alertAt.text();
    showTitleWarning(m_title, step.warning, what + QStringLiteral(": at or over ") + threshold);
    if (step.startsEpisode && m_tray)
        m_tray->notify(QStringLiteral("Seatwatch: licences nearly gone"),
                       what + QStringLiteral(" (") + threshold + QStringLiteral(")"));
}

} // namespace seatwatch
