// The explorer's side of its archive connection: opening it afresh each time the window is
// shown (getLicData.conf re-read), the hosts it answers with, and what the window says when
// the archive fails or does not answer in time.
#include "explorer/UsageExplorer.h"

#include "data/CollectorSettings.h"
#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerConnection.h"
#include "planning/PoolSum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace seatwatch {

void UsageExplorer::openArchive()
{
    QString error;
    CollectorSettings settings;
    if (!readCollectorSettings(m_programFolder, settings, &error)) {
        showFailure(QStringLiteral("No archive: %1").arg(error));
        return;
    }
    // The viewers' own role where viewer_archive= names one: the window only reads.
    m_location = settings.viewerArchiveLocation;
    m_workHours = settings.workHours;
    m_orderLeadDays = settings.orderLeadDays;
    m_ui.chkWorkingHours->setToolTip(QStringLiteral("Weekdays, %1 (work_hours= in getLicData.conf)")
                                         .arg(m_workHours.text()));
    if (m_location.kind == ArchiveLocation::Kind::Off) {
        showFailure(settings.viewerArchive.isEmpty()
                        ? QStringLiteral("No archive: getLicData.conf says archive=off.")
                        : QStringLiteral("No archive: getLicData.conf says viewer_archive=off."));
        return;
    }
    // The explorer only reads: it never creates an archive file of its own.
    if (m_location.kind == ArchiveLocation::Kind::Sqlite && !QFile::exists(m_location.sqlitePath)) {
        showFailure(QStringLiteral("No archive yet: %1 does not exist. The collector creates it with its first sample, "
                                   "or run getLicData --import to read the day files into it.")
                        .arg(m_location.describe()));
        return;
    }
    m_open = false;
    m_busy = true;
    setStatus(QStringLiteral("Opening the archive %1...").arg(m_location.describe()));
    m_connection->open(m_location, m_programFolder, m_today());
}

void UsageExplorer::onOpened(bool ok, const QString &error, const QStringList &hosts, const QString &latestHost)
{
    m_busy = false;
    if (!ok) {
        m_connection->drop(); // idle, so it ends at once; the next change of the view connects afresh
        showFailure(QStringLiteral("Cannot reach the archive: %1").arg(error));
        return;
    }
    m_open = true;
    const bool startOnLatest = std::exchange(m_startOnLatestHost, false);
    {
        const QSignalBlocker block(m_ui.cmHost);
        const QString shown = m_ui.cmHost->currentText();
        m_ui.cmHost->clear();
        m_ui.cmHost->addItems(hosts);
        m_hostCount = int(hosts.size());
        m_poolPeriod = 0; // another archive, perhaps: its period is learnt afresh
        // The whole pool, after the hosts: the window still starts on the latest sample's host.
        if (hosts.size() > 1)
            m_ui.cmHost->addItem(PoolSum::allHostsName());
        // A reconnection keeps the user's host ("All hosts" too); an opening starts on the latest sample's.
        m_ui.cmHost->setCurrentText(startOnLatest || m_ui.cmHost->findText(shown) < 0 ? latestHost : shown);
    }
    if (hosts.isEmpty()) {
        showFailure(QStringLiteral("The archive %1 holds no samples yet.").arg(m_location.describe()));
        return;
    }
    requestView();
}

// A failure: the chart and the summary no longer stand for what the controls ask.
void UsageExplorer::showFailure(const QString &status)
{
    m_ui.chtUsage->clear();
    m_ui.lblSummary->clear();
    m_ui.butExportPng->setEnabled(false);
    m_ui.butExportCsv->setEnabled(false);
    setStatus(status);
    emit viewShown();
}

void UsageExplorer::onNoAnswer()
{
    m_open = false;
    m_busy = false;
    showFailure(QStringLiteral("No answer from the archive %1 within %2 seconds: the server may be stopped or "
                               "overloaded. Change the view or reopen this window to try again.")
                    .arg(m_location.describe())
                    .arg((m_connection->timeout() + 999) / 1000));
}

// The dates show the days a fixed range covers, so "From - to" starts from the view shown.

} // namespace seatwatch
