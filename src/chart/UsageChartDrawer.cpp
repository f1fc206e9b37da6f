#include "chart/UsageChartDrawer.h"

#include "chart/LicChart.h"
#include "data/SampleTimeline.h"

#include <QLabel>
#include <QStringBuilder>

namespace seatwatch {

namespace {
// No licence was free: none available, or as many in use as there are.
bool exhausted(const LicData &d)
{
    return d.AvailableLicense <= 0 || d.CurrentUsers >= d.MaxLicense;
}

bool check(bool ok, const char *what, QString &reason)
{
    if (!ok)
        reason = QStringLiteral("Chart refused to ") + QLatin1String(what);
    return ok;
}
} // namespace

UsageChartDrawer::UsageChartDrawer(LicChart *chart, QLabel *title) : m_chart(chart), m_title(title) {}

bool UsageChartDrawer::drawChart(const LicTable &table, QString &reason)
{
    if (!m_chart || !m_title) {
        reason = QStringLiteral("The usage chart is gone");
        return false;
    }
    const int n = table.size() - 1; // upper bound, read once
    // A drawing that fails part way leaves no ceiling or time axis of the last file.
    m_chart->setCeiling({});
    m_chart->setTimeline({});

    // Sample 1 (the second line) names the day, or the first and last date of samples spanning
    // several; with a single sample the title stays as it was.
    if (n >= 1)
        m_title->setText(chartTitle(table));

    // One pass per sample; the first pass cuts the grid to one column, so nothing of an earlier,
    // longer file survives.
    for (int i = 0; i <= n; ++i) {
        const LicData &d = table[i];
        const QString count = QString::number(d.CurrentUsers);
        if (!check(m_chart->resizeGrid(1, 1, 1, i + 1), "resize the data grid", reason)
            || !check(m_chart->setColumnLabel(i + 1, 1, d.TTime % QLatin1Char('(') % count % QLatin1Char(')')),
                      "set a series label", reason)
            || !check(m_chart->setRowLabel(QStringLiteral("Time")), "set the row label", reason)
            || !check(m_chart->setCurrentRow(1) && m_chart->setCurrentColumn(i + 1), "select a cell", reason)
            || !check(m_chart->setData(count), "set a value", reason))
            return false;
    }
    QVector<SeriesCeiling> ceiling;
    ceiling.reserve(n + 1);
    for (const LicData &d : table)
        ceiling.append({double(d.MaxLicense), exhausted(d)});
    m_chart->setCeiling(ceiling);
    m_chart->setTimeline(sampleTimeline(table));
    return true;
}

void UsageChartDrawer::showNoData()
{
    if (m_chart)
        m_chart->setVisible(false);
    if (m_title)
        m_title->clear(); // no samples, so no day to name
}

void UsageChartDrawer::makeChartVisible()
{
    if (!m_chart)
        return;
    m_chart->setVisible(true);
    m_chart->raise();
}

} // namespace seatwatch
