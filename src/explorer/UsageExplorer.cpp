#include "explorer/UsageExplorer.h"

#include "archive/UsageSummary.h"
#include "data/CollectorSettings.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerConnection.h"
#include "explorer/ExplorerExport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace seatwatch {

namespace {

// The granularity list: Automatic first, then the three kinds in the enum's order.
constexpr int AutomaticIndex = 0;

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("MM-dd-yyyy"));
}

} // namespace

UsageExplorer::UsageExplorer(const QString &programFolder, TodayFn today, QWidget *parent)
    : QWidget(parent, Qt::Window), m_today(today ? std::move(today) : TodayFn([] { return QDate::currentDate(); })),
      m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("UsageExplorer"));
    setWindowTitle(QStringLiteral("Usage Explorer"));
    m_chooseSave = [this](const QString &title, const QString &suggested, const QString &filter) {
        return QFileDialog::getSaveFileName(this, title, suggested, filter);
    };
    buildWidgets();
    m_connection = new ExplorerConnection(this);
    connect(m_connection, &ExplorerConnection::opened, this, &UsageExplorer::onOpened);
    connect(m_connection, &ExplorerConnection::answered, this, &UsageExplorer::onAnswered);
    connect(m_connection, &ExplorerConnection::noAnswer, this, &UsageExplorer::onNoAnswer);
    openArchive();
}

// Its worker is not waited for past a moment (see ExplorerConnection).
UsageExplorer::~UsageExplorer() = default;

void UsageExplorer::setQueryTimeout(int milliseconds) { m_connection->setTimeout(milliseconds); }
int UsageExplorer::queryTimeout() const { return m_connection->timeout(); }

void UsageExplorer::closeEvent(QCloseEvent *event)
{
    m_connection->drop();
    m_open = false;
    m_busy = false;
    m_reopenOnShow = true;
    QWidget::closeEvent(event);
}

void UsageExplorer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_reopenOnShow, false))
        openArchive();
}

void UsageExplorer::buildWidgets()
{
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_host = static_cast<QComboBox *>(named(new QComboBox, "cmbHost"));
    m_host->setMinimumContentsLength(16);
    m_range = static_cast<QComboBox *>(named(new QComboBox, "cmbRange"));
    m_range->addItems({QStringLiteral("Last 7 days"), QStringLiteral("Last 30 days"), QStringLiteral("Last 12 months"),
                       QStringLiteral("From - to")});
    m_range->setCurrentIndex(int(Range::Last30Days));
    m_from = static_cast<QDateEdit *>(named(new QDateEdit, "dateFrom"));
    m_to = static_cast<QDateEdit *>(named(new QDateEdit, "dateTo"));
    for (QDateEdit *e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("MM-dd-yyyy"));
        e->setDate(m_today());
        e->setEnabled(false);
    }
    m_from->setDate(m_today().addDays(-29));
    m_granularity = static_cast<QComboBox *>(named(new QComboBox, "cmbGranularity"));
    m_granularity->addItems({QStringLiteral("Automatic"), QStringLiteral("Each sample"), QStringLiteral("Hourly peak"),
                             QStringLiteral("Daily peak")});
    m_exportPng = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Export PNG...")), "butExportPng"));
    m_exportCsv = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Export CSV...")), "butExportCsv"));
    m_chart = static_cast<ExplorerChart *>(named(new ExplorerChart, "explorerChart"));
    m_summary = static_cast<QLabel *>(named(new QLabel, "lblSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status = static_cast<QLabel *>(named(new QLabel, "lblStatus"));
    m_status->setWordWrap(true);

    auto *controls = new QHBoxLayout;
    auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    controls->addWidget(label(QStringLiteral("&Host:"), m_host));
    controls->addWidget(m_host);
    controls->addWidget(label(QStringLiteral("&Range:"), m_range));
    controls->addWidget(m_range);
    controls->addWidget(m_from);
    controls->addWidget(m_to);
    controls->addWidget(label(QStringLiteral("&Detail:"), m_granularity));
    controls->addWidget(m_granularity);
    controls->addStretch(1);
    controls->addWidget(m_exportPng);
    controls->addWidget(m_exportCsv);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_status);
    resize(1000, 520);

    connect(m_host, &QComboBox::currentIndexChanged, this, &UsageExplorer::requestView);
    connect(m_granularity, &QComboBox::currentIndexChanged, this, &UsageExplorer::requestView);
    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool custom = Range(index) == Range::Custom;
        m_from->setEnabled(custom);
        m_to->setEnabled(custom);
        requestView();
    });
    connect(m_from, &QDateEdit::dateChanged, this, &UsageExplorer::requestView);
    connect(m_to, &QDateEdit::dateChanged, this, &UsageExplorer::requestView);
    connect(m_exportPng, &QPushButton::clicked, this, [this] { chooseAndExport(true); });
    connect(m_exportCsv, &QPushButton::clicked, this, [this] { chooseAndExport(false); });
    m_exportPng->setEnabled(false);
    m_exportCsv->setEnabled(false);
}

void UsageExplorer::rangeDays(Range range, const QDate &today, QDate &from, QDate &to)
{
    to = today;
    switch (range) {
    case Range::Last7Days:
        from = today.addDays(-6);
        break;
    case Range::Last30Days:
        from = today.addDays(-29);
        break;
    case Range::Last12Months:
        from = today.addMonths(-12).addDays(1);
        break;
    case Range::Custom:
        break;
    }
}

void UsageExplorer::openArchive()
{
    QString error;
    CollectorSettings settings;
    if (!readCollectorSettings(m_programFolder, settings, &error)) {
        setStatus(QStringLiteral("No archive: %1").arg(error));
        return;
    }
    m_location = settings.archiveLocation;
    if (m_location.kind == ArchiveLocation::Kind::Off) {
        setStatus(QStringLiteral("No archive: getLicData.conf says archive=off."));
        return;
    }
    // The explorer only reads: it never creates an archive file of its own.
    if (m_location.kind == ArchiveLocation::Kind::Sqlite && !QFile::exists(m_location.sqlitePath)) {
        setStatus(QStringLiteral("No archive yet: %1 does not exist. The collector creates it with its first sample, "
                                 "or run getLicData --import to read the day files into it.")
                      .arg(m_location.describe()));
        return;
    }
    m_open = false;
    m_busy = true;
    setStatus(QStringLiteral("Opening the archive %1...").arg(m_location.describe()));
    m_connection->open(m_location);
}

void UsageExplorer::onOpened(bool ok, const QString &error, const QStringList &hosts)
{
    m_busy = false;
    if (!ok) {
        m_connection->drop(); // idle, so it ends at once; the next change of the view connects afresh
        showFailure(QStringLiteral("Cannot reach the archive: %1").arg(error));
        return;
    }
    m_open = true;
    if (hosts.isEmpty()) {
        setStatus(QStringLiteral("The archive %1 holds no samples yet.").arg(m_location.describe()));
        emit viewShown();
        return;
    }
    {
        const QSignalBlocker block(m_host);
        const QString shown = m_host->currentText();
        m_host->clear();
        m_host->addItems(hosts);
        if (hosts.contains(shown))
            m_host->setCurrentText(shown);
    }
    requestView();
}

// A failure: the chart and the summary no longer stand for what the controls ask.
void UsageExplorer::showFailure(const QString &status)
{
    m_chart->clear();
    m_summary->clear();
    m_exportPng->setEnabled(false);
    m_exportCsv->setEnabled(false);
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

Granularity UsageExplorer::chosenGranularity(const QDate &from, const QDate &to) const
{
    const int index = m_granularity->currentIndex();
    return index == AutomaticIndex ? automaticGranularity(from, to) : Granularity(index - 1);
}

void UsageExplorer::requestView()
{
    if (!m_connection->hasWorker() && !m_busy) {
        openArchive(); // given up on before: try again, it asks for the view once open
        return;
    }
    if (!m_open || m_host->currentIndex() < 0)
        return;
    QDate from = m_from->date();
    QDate to = m_to->date();
    const Range range = Range(m_range->currentIndex());
    if (range != Range::Custom)
        rangeDays(range, m_today(), from, to);
    if (from > to) {
        setStatus(QStringLiteral("The start date %1 lies after the end date %2.").arg(dayText(from), dayText(to)));
        return;
    }
    ExplorerRequest request;
    request.id = ++m_requestId;
    request.host = m_host->currentText();
    request.from = from;
    request.to = to;
    request.granularity = chosenGranularity(from, to);
    m_busy = m_connection->query(request);
    setStatus(QStringLiteral("Reading %1 from %2 to %3...").arg(request.host, dayText(from), dayText(to)));
}

void UsageExplorer::onAnswered(const ExplorerAnswer &answer)
{
    m_busy = false;
    if (!answer.ok) {
        showFailure(QStringLiteral("Cannot read the archive: %1").arg(answer.error));
        return;
    }
    const ExplorerRequest &r = answer.request;
    m_chart->setSeries(answer.points, r.granularity, r.from, r.to);
    m_shownHost = r.host;
    m_shownGranularity = r.granularity;
    m_summary->setText(summaryLine(answer.summary));
    setStatus(answer.points.isEmpty() ? QStringLiteral("No samples of %1 from %2 to %3.")
                                            .arg(r.host, dayText(r.from), dayText(r.to))
                                      : QString());
    m_exportPng->setEnabled(!answer.points.isEmpty());
    m_exportCsv->setEnabled(!answer.points.isEmpty());
    emit viewShown();
}

void UsageExplorer::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

QString UsageExplorer::statusText() const
{
    return m_status->text();
}

void UsageExplorer::chooseAndExport(bool png)
{
    const QString suggested = QStringLiteral("%1-usage.%2").arg(m_shownHost, png ? QStringLiteral("png") : QStringLiteral("csv"));
    const QString fileName = m_chooseSave(png ? QStringLiteral("Export chart as PNG") : QStringLiteral("Export data as CSV"),
                                          suggested,
                                          png ? QStringLiteral("PNG image (*.png)") : QStringLiteral("CSV file (*.csv)"));
    if (fileName.isEmpty())
        return;
    if (png)
        exportPng(fileName);
    else
        exportCsv(fileName);
}

bool UsageExplorer::exportPng(const QString &fileName)
{
    QString error;
    const bool ok = savePng(fileName, m_chart->grab().toImage(), &error);
    setStatus(ok ? QStringLiteral("Chart saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

bool UsageExplorer::exportCsv(const QString &fileName)
{
    QString error;
    const bool ok = writeWholeFile(fileName, usageCsv(m_shownHost, m_shownGranularity, m_chart->points()), &error);
    setStatus(ok ? QStringLiteral("Data saved as %1.").arg(fileName) : QStringLiteral("Export failed: %1").arg(error));
    return ok;
}

} // namespace seatwatch
