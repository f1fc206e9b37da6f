#include "app/AlertBanner.h"

#include "app/MainLayout.h"
#include "app/TrayNotifier.h"
#include "data/CollectorSettings.h"
#include "data/ProgramFolder.h"
#include "util/DurableFile.h"

#include <QStringList>
#include <QTextDocument>
#include <QTime>

namespace seatwatch {

namespace {

constexpr qint64 MaxStateFileBytes = 1024 * 1024; // a few lines per licence host

// A host comes from a file: markup in it must reach the tip as the text it is.
QString plainTip(const QStringList &lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))
        + QStringLiteral("</p>");
}

} // namespace

AlertBanner::AlertBanner(QString programFolder, QLabel *title, TrayNotifier *tray, std::function<QDate()> today)
    : m_programFolder(std::move(programFolder)), m_title(title), m_tray(tray), m_today(std::move(today))
{
}

void AlertBanner::show(const LicTable &samples, bool live)
{
    if (!live) {
        // Nothing live to judge: no warning, episodes as they were.
        showTitleWarning(m_title, false, QString());
        return;
    }
    // A bad file means no threshold: a box here would repeat the collector's report every sample.
    CollectorSettings settings;
    if (!readCollectorSettings(m_programFolder, settings, nullptr)) {
        settings.alertAt = AlertThreshold();
        settings.expiryWarnDays = 0;
    }
    QStringList why;
    const LicData *latest = samples.size() > 0 ? &samples[samples.size() - 1] : nullptr;
    // A sample that lacks its counts says nothing about use: the usage episode stays as it was.
    if (latest && latest->MaxLicense > 0) {
        const AlertWatch::Step step = m_watch.observe(settings.alertAt, latest->CurrentUsers, latest->MaxLicense);
        QString what = QStringLiteral("%1 of %2 licences in use").arg(latest->CurrentUsers).arg(latest->MaxLicense);
        // The time comes from the file: said only when it is one, so no stray markup reaches a tip.
        if (QTime::fromString(latest->TTime, QStringLiteral("HH:mm")).isValid())
            what += QStringLiteral(" at ") + latest->TTime;
        const QString threshold = QStringLiteral("alert_at=") + settings.alertAt.text();
        if (step.warning)
            why << what + QStringLiteral(": at or over ") + threshold;
        if (step.startsEpisode && m_tray)
            m_tray->notify(QStringLiteral("Seatwatch: licences nearly gone"),
                           what + QStringLiteral(" (") + threshold + QStringLiteral(")"));
    }
    // The collector decides the expiry episodes from the reports; the window shows what it kept.
    QByteArray state;
    if (settings.expiryWarnDays > 0)
        readWholeFile(ProgramFolder(m_programFolder).alertStateFile(), state, nullptr, nullptr, MaxStateFileBytes);
    for (const AlertWatch::ExpiryWarning &warning : m_watch.observeExpiry(state, settings.expiryWarnDays)) {
        const bool past = warning.licence.expires < m_today();
        const QString text = QStringLiteral("Licence on %1 %2 %3")
                                 .arg(warning.licence.host, past ? QStringLiteral("expired") : QStringLiteral("expires"),
                                      warning.licence.expires.toString(Qt::ISODate));
        why << text;
        if (warning.startsEpisode && m_tray)
            m_tray->notify(past ? QStringLiteral("Seatwatch: licence expired") : QStringLiteral("Seatwatch: licence expiring"),
                           text);
    }
    showTitleWarning(m_title, !why.isEmpty(), plainTip(why));
}

} // namespace seatwatch
