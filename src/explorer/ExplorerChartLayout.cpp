#include "explorer/ExplorerChartLayout.h"

#include <algorithm>

namespace seatwatch {

namespace {
constexpr int LeftMargin = 48;
constexpr int RightMargin = 12;
constexpr int MarkStrip = 14; // between the legend and the plot: the red marks' own strip
constexpr int LegendTop = 4;
constexpr int Swatch = 14;
} // namespace

qint64 ExplorerChartLayout::periodSeconds(const QVector<UsagePoint> &points, Granularity granularity)
{
    switch (granularity) {
    case Granularity::DailyPeak:
        return 24 * 3600;
    case Granularity::HourlyPeak:
        return 3600;
    case Granularity::EachSample:
        break;
    }
    if (points.size() < 2)
        return 60;
    QVector<qint64> gaps;
    gaps.reserve(points.size() - 1);
    for (int i = 1; i < points.size(); ++i)
        gaps.append(points[i - 1].start.secsTo(points[i].start));
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return std::max<qint64>(60, gaps[gaps.size() / 2]);
}

void ExplorerChartLayout::compute(const QVector<UsagePoint> &points, Granularity granularity, const QDateTime &from,
                                  const QDateTime &to, QSize size, const QFontMetrics &fm)
{
    m_from = from;
    m_to = to;
    const int legendHeight = std::max(fm.height(), Swatch) + 2;
    plot = QRect(QPoint(0, 0), size)
               .adjusted(LeftMargin, LegendTop + legendHeight + MarkStrip, -RightMargin, -(fm.height() + 12));
    bars.clear();
    columns.clear();
    ceiling.clear();
    exhaustedMarks.clear();
    ticks.clear();
    placeLegend(granularity, fm, size);
    // Headroom of a tenth over the highest count or ceiling, so the ceiling's line stays clear
    // of the plot's top edge and of the exhausted marks above it.
    int top = 1;
    for (const UsagePoint &p : points)
        top = std::max({top, p.inUse, p.maxLicences});
    axis = ValueAxis::fit(0, top + std::max(1, top / 10), ValueAxis::maxTicksFor(plot.height()), true);
    zeroY = axis.yFor(0, plot);
    area = points.size() > plot.width();
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    ticks = layOutCalendarAxis(from, to, plot, fm);
    if (points.isEmpty())
        return;

    m_period = periodSeconds(points, granularity);
    m_periodWidth = plot.width() * double(m_period) / std::max<qint64>(1, from.secsTo(to));
    if (area) {
        placeArea(points);
    } else {
        const double gap = m_periodWidth >= 4 ? 1 : 0;
        bars.reserve(points.size());
        for (const UsagePoint &pt : points) {
            const int y = axis.yFor(pt.inUse, plot);
            bars.append(QRectF(xFor(pt.start), y, std::max(1.0, m_periodWidth - gap), zeroY - y));
        }
    }
    placeCeiling(points);
}

// More points than pixels: each pixel column shows the peak of the points it covers, so the
// area costs one rectangle per column however many points there are.
void ExplorerChartLayout::placeArea(const QVector<UsagePoint> &points)
{
    QVector<int> columnPeak(plot.width() + 1, -1);
    for (const UsagePoint &pt : points) {
        const double x1 = xFor(pt.start) - plot.left();
        const int first = qBound(0, int(x1), plot.width());
        const int last = qBound(first, int(x1 + m_periodWidth) - 1, plot.width());
        for (int c = first; c <= last; ++c)
            columnPeak[c] = std::max(columnPeak[c], pt.inUse);
    }
    for (int c = 0; c <= plot.width(); ++c) {
        if (columnPeak[c] >= 0) {
            const int y = axis.yFor(columnPeak[c], plot);
            columns.append(QRect(plot.left() + c, y, 1, zeroY - y));
        }
    }
}

// One step line at the licences offered in each period, broken where periods are missing, and
// a mark along the top of the plot over each run of exhausted periods. Runs are merged, so a
// month of samples gives a handful of pieces, not thousands.
void ExplorerChartLayout::placeCeiling(const QVector<UsagePoint> &points)
{
    double stepEnd = 0, runStart = -1, runEnd = -1;
    int stepY = 0;
    auto flushExhausted = [&] {
        if (runStart >= 0)
            exhaustedMarks.append(QRectF(runStart, plot.top() - 11, std::max(2.0, runEnd - runStart), 8));
        runStart = -1;
    };
    for (int i = 0; i < points.size(); ++i) {
        const UsagePoint &pt = points[i];
        const double x1 = xFor(pt.start);
        const double next = i + 1 < points.size() ? xFor(points[i + 1].start) : x1 + m_periodWidth;
        const double x2 = std::max(x1 + 1, std::min(next, x1 + m_periodWidth));
        const int y = axis.yFor(pt.maxLicences, plot);
        if (i > 0 && x1 <= stepEnd + 0.5 && y == stepY) {
            stepEnd = x2; // the same ceiling goes on
        } else {
            if (i > 0)
                ceiling.last() << QPointF(stepEnd, stepY);
            if (i == 0 || x1 > stepEnd + 0.5)
                ceiling.append(QPolygonF());
            ceiling.last() << QPointF(x1, y);
            stepY = y;
            stepEnd = x2;
        }
        if (pt.exhausted()) {
            if (runStart < 0 || x1 > runEnd + 1) {
                flushExhausted();
                runStart = x1;
            }
            runEnd = x2;
        } else {
            flushExhausted();
        }
    }
    flushExhausted();
    ceiling.last() << QPointF(stepEnd, stepY);
}

// What each thing drawn means, in the order an eye meets them: bars, the ceiling, the marks.
void ExplorerChartLayout::placeLegend(Granularity granularity, const QFontMetrics &fm, QSize size)
{
    legend.clear();
    const QString inUse = granularity == Granularity::EachSample ? QStringLiteral("Licences in use")
        : granularity == Granularity::HourlyPeak                 ? QStringLiteral("Licences in use (peak of the hour)")
                                                                 : QStringLiteral("Licences in use (peak of the day)");
    const std::pair<ExplorerLegendEntry::Kind, QString> entries[] = {
        {ExplorerLegendEntry::Kind::InUse, inUse},
        {ExplorerLegendEntry::Kind::Ceiling, QStringLiteral("Licences offered (ceiling)")},
        {ExplorerLegendEntry::Kind::NoneFree, QStringLiteral("No licence free")}};
    const int height = std::max(fm.height(), Swatch);
    int x = LeftMargin;
    for (const auto &[kind, label] : entries) {
        const int swatchWidth = kind == ExplorerLegendEntry::Kind::Ceiling ? 3 * Swatch : Swatch;
        ExplorerLegendEntry e;
        e.kind = kind;
        e.label = label;
        e.swatch = QRect(x, LegendTop + (height - Swatch) / 2, swatchWidth, Swatch);
        e.text = QRect(e.swatch.right() + 7, LegendTop, fm.horizontalAdvance(label) + 2, height);
        if (e.text.right() > size.width() - RightMargin)
            break; // too narrow for the rest: the entries shown stay whole
        legend.append(e);
        x = e.text.right() + 19;
    }
}

double ExplorerChartLayout::xFor(const QDateTime &t) const
{
    const double span = std::max<qint64>(1, m_from.secsTo(m_to));
    return plot.left() + plot.width() * (m_from.secsTo(t) / span);
}

int ExplorerChartLayout::pointAt(QPoint pos, const QVector<UsagePoint> &points) const
{
    if (points.isEmpty() || !plot.contains(pos))
        return -1;
    const QDateTime t =
        m_from.addSecs(qint64(double(pos.x() - plot.left()) / plot.width() * m_from.secsTo(m_to)));
    auto it = std::upper_bound(points.cbegin(), points.cend(), t,
                               [](const QDateTime &time, const UsagePoint &p) { return time < p.start; });
    if (it == points.cbegin())
        return -1;
    const int index = int(it - points.cbegin()) - 1;
    return points[index].start.secsTo(t) < m_period ? index : -1;
}

} // namespace seatwatch
