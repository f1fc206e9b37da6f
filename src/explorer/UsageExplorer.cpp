/*
 * Turns the window's controls into archive requests and the answers into views. Each control
 * change ends in requestView, which reads the controls into an ExplorerRequest with a rising id
 * and passes it to ExplorerConnection; the answer comes back in onAnswered, which fills only the
 * view the request named, switches the stack to it and records what is shown: host, range name,
 * dates, granularity and pool period. m_busy marks a query or opening in progress and m_open a
 * usable archive; closing the window drops the connection and marks it to be opened again when
 * next shown. openArchive, onOpened and showFailure handle opening and failures.
 */
#include "explorer/UsageExplorer.h"

#include "archive/UsageSummary.h"
#include "data/CollectorSettings.h"
#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerConnection.h"
#include "explorer/HeatmapView.h"
#include "explorer/PoolSizingView.h"
#include "explorer/TrendView.h"
#include "explorer/UserTableView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace seatwatch {

namespace {

// The granularity list: Automatic first, then the three kinds in the enum's order.
constexpr int AutomaticIndex = 0;
// Combo indices: the "each sample" entry's text is rewritten for "All hosts", and the hourly entry
// is disabled when the pool period is too coarse.
constexpr int EachSampleIndex = 1;
constexpr int HourlyIndex = 2;

// Dates in status messages are written as the date fields write them, so a refused entry is
// explained in the accepted form.
QString dayText(const QDate &d)
{
    return DateField::format(d);
}

} // namespace

UsageExplorer::UsageExplorer(const QString &programFolder, FileChooser &chooser, TodayFn today, QWidget *parent)
    : QWidget(parent, Qt::Window), m_today(today ? std::move(today) : TodayFn([] { return QDate::currentDate(); })),
      m_chooser(chooser), m_programFolder(programFolder), m_exportFolder(programFolder)
{
    setObjectName(QStringLiteral("UsageExplorer"));
    setWindowTitle(QStringLiteral("Usage Explorer"));
    QDate from, to;
    // The fields start on the last 30 days, worked out before the controls are built with them.
    rangeDays(Range::Last30Days, m_today(), from, to);
    m_ui = ExplorerControls::build(this, from, to);
    m_connection = new ExplorerConnection(this);
    // Connected before opening, so the opened signal of the first opening already reaches
    // onOpened.
    connectControls();
    openArchive();
}

// Its worker is not waited for past a moment (see ExplorerConnection).
UsageExplorer::~UsageExplorer() = default;

void UsageExplorer::setQueryTimeout(int milliseconds) { m_connection->setTimeout(milliseconds); }
int UsageExplorer::queryTimeout() const { return m_connection->timeout(); }

void UsageExplorer::connectControls()
{
    connect(m_connection, &ExplorerConnection::opened, this, &UsageExplorer::onOpened);
    connect(m_connection, &ExplorerConnection::answered, this, &UsageExplorer::onAnswered);
    connect(m_connection, &ExplorerConnection::noAnswer, this, &UsageExplorer::onNoAnswer);
    connect(m_ui.cmHost, &QComboBox::currentIndexChanged, this, &UsageExplorer::requestView);
    connect(m_ui.cmGranularity, &QComboBox::currentIndexChanged, this, &UsageExplorer::requestView);
    connect(m_ui.cmRange, &QComboBox::currentIndexChanged, this, &UsageExplorer::onRangeChosen);
    connect(m_ui.dtFrom, &DateField::dateChanged, this, &UsageExplorer::requestView);
    connect(m_ui.dtTo, &DateField::dateChanged, this, &UsageExplorer::requestView);
    connect(m_ui.dtFrom, &DateField::refused, this, [this](const QString &text) { onDateRefused(text, true); });
    connect(m_ui.dtTo, &DateField::refused, this, [this](const QString &text) { onDateRefused(text, false); });
    connect(m_ui.cmView, &QComboBox::currentIndexChanged, this, &UsageExplorer::onViewChosen);
    // The measure only re-colours the heatmap already shown: no query is sent.
    connect(m_ui.cmMeasure, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_ui.heatmapView->setMeasure(DemandHeatmap::Measure(index)); });
    connect(m_ui.chkWorkingHours, &QCheckBox::toggled, this, &UsageExplorer::requestView);
    // The threshold feeds only the pool-sizing view, so other views ignore its changes.
    connect(m_ui.spnThreshold, &QDoubleSpinBox::valueChanged, this, [this] {
        if (chosenView() == ExplorerView::PoolSizing)
            requestView();
    });
    // Activating a user re-queries with that user; the request carries it only for the users view.
    connect(m_ui.userTableView, &UserTableView::userActivated, this, [this](const QString &user) {
        m_holdingsUser = user;
        requestView();
    });
    connect(m_ui.butExportPng, &QPushButton::clicked, this, [this] { chooseAndExport(true); });
    connect(m_ui.butExportCsv, &QPushButton::clicked, this, [this] { chooseAndExport(false); });
}

void UsageExplorer::closeEvent(QCloseEvent *event)
{
    m_connection->drop();
    m_open = false;
    m_busy = false;
    // The archive is then opened again on the next show, with getLicData.conf read afresh.
    m_reopenOnShow = true;
    QWidget::closeEvent(event);
}

// Opened again: getLicData.conf may have been corrected meanwhile, and newer samples taken.
void UsageExplorer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read and cleared at once; it starts false, so the first show does not reopen what the
    // constructor opened.
    if (std::exchange(m_reopenOnShow, false)) {
        m_startOnLatestHost = true;
        openArchive();
    }
}

// Ranges end today and include it: seven days is today and the six before, thirty is today and the
// 29 before, and twelve months starts a year back plus one day. Custom leaves both dates as the
// caller gave them.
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

void UsageExplorer::onRangeChosen()
{
    const Range range = Range(m_ui.cmRange->currentIndex());
    const bool custom = range == Range::Custom;
    // A fixed range writes its days into the date fields, which stay disabled; only Custom lets
    // the user edit them.
    if (!custom) {
        QDate from, to;
        rangeDays(range, m_today(), from, to);
        m_ui.dtFrom->setDate(from);
        m_ui.dtTo->setDate(to);
    }
    m_ui.dtFrom->setEnabled(custom);
    m_ui.dtTo->setEnabled(custom);
    requestView();
}

ExplorerView UsageExplorer::chosenView() const
{
    return ExplorerView(m_ui.cmView->currentIndex());
}

// The measure and the threshold belong to their views; the detail to the chart.
void UsageExplorer::onViewChosen()
{
    const ExplorerView view = chosenView();
    // Each control is enabled only in the view that uses it.
    m_ui.cmMeasure->setEnabled(view == ExplorerView::Heatmap);
    m_ui.spnThreshold->setEnabled(view == ExplorerView::PoolSizing);
    m_ui.cmGranularity->setEnabled(view == ExplorerView::Usage);
    requestView();
}

void UsageExplorer::onDateRefused(const QString &text, bool start)
{
    const DateField *field = start ? m_ui.dtFrom : m_ui.dtTo;
    setStatus(QStringLiteral("\"%1\" is not a date (month-day-year, such as %2): the %3 date stays %4.")
                  .arg(text.trimmed(), dayText(m_today()), start ? QStringLiteral("start") : QStringLiteral("end"),
                       dayText(field->date())));
}

Granularity UsageExplorer::chosenGranularity(const QDate &from, const QDate &to) const
{
    const int index = m_ui.cmGranularity->currentIndex();
    // Automatic lets automaticGranularity pick from the range; otherwise the entry after Automatic
    // is the enum's first value, so index minus one.
    return index == AutomaticIndex ? automaticGranularity(from, to) : Granularity(index - 1);
}

void UsageExplorer::requestView()
{
    // No worker and nothing in progress means the last connection was dropped after a failure or
    // no answer; onOpened asks for the view once the archive opens.
    if (!m_connection->hasWorker() && !m_busy) {
        openArchive(); // given up on before: try again, it asks for the view once open
        return;
    }
    // Before opening, or with no host to pick, the request waits for onOpened.
    if (!m_open || m_ui.cmHost->currentIndex() < 0)
        return;
    QDate from = m_ui.dtFrom->date();
    QDate to = m_ui.dtTo->date();
    const Range range = Range(m_ui.cmRange->currentIndex());
    // Fixed ranges are recomputed from today on each request, so a window left open past midnight
    // moves with the date.
    if (range != Range::Custom)
        rangeDays(range, m_today(), from, to);
    if (from > to) {
        setStatus(QStringLiteral("The start date %1 lies after the end date %2.").arg(dayText(from), dayText(to)));
        return;
    }
    ExplorerRequest request;
    request.id = ++m_requestId;
    request.host = m_ui.cmHost->currentText();
    // Entries at or after m_hostCount are the "All hosts" entry added after the hosts.
    request.allHosts = m_ui.cmHost->currentIndex() >= m_hostCount;
    request.from = from;
    request.to = to;
    request.granularity = chosenGranularity(from, to);
    request.view = chosenView();
    request.hours.workingHoursOnly = m_ui.chkWorkingHours->isChecked();
    request.hours.hours = m_workHours;
    request.thresholdHoursPerMonth = m_ui.spnThreshold->value();
    request.orderLeadDays = m_orderLeadDays;
    if (request.view == ExplorerView::Users)
        request.user = m_holdingsUser;
    // Before any "All hosts" answer the period is 0, so the entry names the slowest host's period
    // without a figure.
    offerGranularities(request.allHosts, request.allHosts ? m_poolPeriod : 0);
    m_askedRange = m_ui.cmRange->currentText();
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
    // Only the named view gets new data; the final branch is the users view.
    if (r.view == ExplorerView::Usage)
        m_ui.chtUsage->setSeries(answer.points, r.granularity, r.from, r.to);
    else if (r.view == ExplorerView::Heatmap)
        m_ui.heatmapView->setHeatmap(answer.heatmap);
    else if (r.view == ExplorerView::Trend) {
        m_ui.trendView->setCapacityAnswer(answer.capacity);
        m_ui.trendView->setTrend(answer.trend);
    } else if (r.view == ExplorerView::PoolSizing) {
        m_ui.poolSizingView->setCapacityAnswer(answer.capacity);
        m_ui.poolSizingView->setPoolSizing(answer.sizing);
    }
    else {
        m_ui.userTableView->setUsers(answer.users);
        m_ui.userTableView->setHoldings(r.user, r.from, r.to, answer.holdings);
    }
    // The stack's pages follow ExplorerView's order, as its value is used as the page index.
    m_ui.stkViews->setCurrentIndex(int(r.view));
    m_shownView = r.view;
    m_shownHost = r.host;
    // The range name taken when the request was sent, since the combo may have changed since.
    m_shownRange = m_askedRange;
    m_shownFrom = r.from;
    m_shownTo = r.to;
    m_shownGranularity = r.granularity;
    // A single host has no pool period; an "All hosts" answer's period is also kept for the next
    // request's detail list.
    m_shownPoolPeriod = r.allHosts ? answer.poolPeriodSecs : 0;
    if (r.allHosts)
        m_poolPeriod = answer.poolPeriodSecs;
    offerGranularities(r.allHosts, m_shownPoolPeriod);
    showSummary(answer);
    // The usage chart is empty when it has no points, the other views when the summary counted no
    // samples.
    const bool empty = r.view == ExplorerView::Usage ? answer.points.isEmpty() : answer.summary.samples == 0;
    setStatus(!empty ? QString()
                     : QStringLiteral("No samples of %1 from %2 to %3%4.")
                           .arg(r.host, dayText(r.from), dayText(r.to),
                                r.hours.workingHoursOnly ? QStringLiteral(" in working hours") : QString()));
    m_ui.butExportPng->setEnabled(!empty);
    m_ui.butExportCsv->setEnabled(!empty);
    emit viewShown();
}

void UsageExplorer::offerGranularities(bool allHosts, qint64 poolPeriodSecs)
{
    auto *model = qobject_cast<QStandardItemModel *>(m_ui.cmGranularity->model());
    // Until the first answer tells the period, the entry says whose period it is.
    const bool pooled = allHosts && poolPeriodSecs > 0;
    m_ui.cmGranularity->setItemText(EachSampleIndex,
                                    pooled     ? QStringLiteral("Every %1 (all hosts summed)").arg(periodText(poolPeriodSecs))
                                    : allHosts ? QStringLiteral("Slowest host's period (all hosts summed)")
                                               : QStringLiteral("Each sample"));
    if (model)
        model->item(HourlyIndex)->setEnabled(!pooled || poolPeriodSecs <= 3600);
    m_ui.cmGranularity->setToolTip(pooled ? QStringLiteral("All hosts are summed per %1, the slowest host's sampling "
                                                           "period: nothing finer can be shown.")
                                                .arg(periodText(poolPeriodSecs))
                                          : QString());
}

// The summary line under the chart (and in an exported picture), built here and nowhere else.
void UsageExplorer::showSummary(const ExplorerAnswer &answer)
{
    m_ui.lblSummary->setText(summaryLine(answer.summary));
}

void UsageExplorer::setStatus(const QString &text)
{
    m_ui.lblStatus->setText(text);
    // An empty status hides the label, so it takes no room.
    m_ui.lblStatus->setVisible(!text.isEmpty());
}

QString UsageExplorer::statusText() const
{
    return m_ui.lblStatus->text();
}

} // namespace seatwatch
