/*
 * Paints usage points given through setSeries, using a cached ExplorerChartLayout that layout()
 * recomputes only when the widget's size differs from the size it was last computed for. setSeries
 * and clear force a recompute by invalidating that size. A paint draws the background, the axes
 * and the legend, then the bars or pixel columns clipped to the plot, the zero line, the exhausted
 * marks and the dashed ceiling. Mouse tracking keeps m_hover on the point under the cursor; that
 * point's bar is highlighted and its text is shown as a tooltip.
 */
#include "explorer/ExplorerChart.h"

#include "chart/ChartPainter.h"
#include "chart/ChartPalette.h"
#include "archive/UsageSummary.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace seatwatch {

ExplorerChart::ExplorerChart(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Opaque painting holds because paintEvent fills the whole rect before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ExplorerChart::setSeries(const QVector<UsagePoint> &points, Granularity granularity, const QDate &from,
                              const QDate &to)
{
    m_points = points;
    m_granularity = granularity;
    m_from = naiveTime(from, QTime(0, 0));
    // to is inclusive: the range ends at the midnight after it, so from == to charts one full day.
    m_to = naiveTime(to.addDays(1), QTime(0, 0));
    m_hover = -1;
    relayout();
}

void ExplorerChart::clear()
{
    m_points.clear();
    m_hover = -1;
    relayout();
}

void ExplorerChart::relayout()
{
    // An invalid size never equals size(), so the next layout() call recomputes.
    m_layoutSize = QSize();
    update();
}

const ExplorerChartLayout &ExplorerChart::layout() const
{
    // Caching per size means mouse moves, which call pointAt through layout(), reuse the geometry
    // instead of rebuilding it.
    if (m_layoutSize != size()) {
        m_layout.compute(m_points, m_granularity, m_from, m_to, size(), fontMetrics());
        m_layoutSize = size();
    }
    return m_layout;
}

QString ExplorerChart::pointText(int index) const
{
    if (index < 0 || index >= m_points.size())
        return {};
    const UsagePoint &p = m_points[index];
    QString when;
    switch (m_granularity) {
    case Granularity::EachSample:
        when = p.start.toString(QStringLiteral("MM-dd-yyyy HH:mm"));
        break;
    case Granularity::HourlyPeak:
        when = p.start.toString(QStringLiteral("MM-dd-yyyy HH:00")) + QStringLiteral(" (peak of the hour)");
        break;
    case Granularity::DailyPeak:
        when = p.start.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" (peak of the day)");
        break;
    }
    QString text = QStringLiteral("%1: %2 in use of %3").arg(when).arg(p.inUse).arg(p.maxLicences);
    if (p.exhausted())
        text += QStringLiteral(", no licence free");
    text += QStringLiteral(", ") + deniedText(p.denied)
        + (p.denied && m_granularity == Granularity::EachSample ? QStringLiteral(" since the previous sample") : QString());
    return text;
}

void ExplorerChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), chartcolor::background());
    const ExplorerChartLayout &l = layout();
    const QRect r = l.plot;
    // A widget too small for the margins gives an empty plot, and only the background is painted.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setFont(font());
    paintValueAxis(p, l.axis, r);
    paintTimeAxis(p, l.ticks, r);
    paintLegend(p, l);

    // The clip reaches up past the widget's top, so the exhausted marks drawn above the plot still
    // show. It also extends one pixel right and down to keep the edge bars and the ceiling whole.
    p.setClipRect(r.adjusted(0, -(r.top() + 1), 1, 1));
    const QColor bar = seriesColor(1);
    for (const QRect &column : l.columns)
        p.fillRect(column, bar);
    for (int i = 0; i < l.bars.size(); ++i)
        p.fillRect(l.bars[i], i == m_hover ? hoverColor(bar) : bar);
    p.fillRect(QRect(r.left(), l.zeroY, r.width(), 1), chartcolor::zeroLine());

    for (const QRectF &mark : l.exhaustedMarks)
        p.fillRect(mark, exhaustedColor());
    p.setBrush(Qt::NoBrush);
    p.setPen(ceilingPen());
    for (const QPolygonF &line : l.ceiling)
        p.drawPolyline(line);
}

// Dashed and dark where the "no licence free" marks are solid red blocks above the plot, so
// neither is taken for the other even in grey.
QPen ExplorerChart::ceilingPen()
{
    return QPen(chartcolor::ceiling(), 2, Qt::DashLine, Qt::FlatCap);
}

void ExplorerChart::paintLegend(QPainter &p, const ExplorerChartLayout &l) const
{
    for (const ExplorerLegendEntry &e : l.legend) {
        switch (e.kind) {
        case ExplorerLegendEntry::Kind::InUse:
            p.fillRect(e.swatch, seriesColor(1));
            break;
        case ExplorerLegendEntry::Kind::Ceiling:
            p.setPen(ceilingPen());
            p.drawLine(e.swatch.left(), e.swatch.center().y(), e.swatch.right(), e.swatch.center().y());
            break;
        case ExplorerLegendEntry::Kind::NoneFree:
            p.fillRect(QRect(e.swatch.left(), e.swatch.center().y() - 4, e.swatch.width(), 8), exhaustedColor());
            break;
        }
        p.setPen(chartcolor::legendText());
        p.drawText(e.text, Qt::AlignLeft | Qt::AlignVCenter, e.label);
    }
}

void ExplorerChart::mouseMoveEvent(QMouseEvent *e)
{
    const int index = pointAt(e->position().toPoint());
    // Repaints only when the hovered index changes, while the tooltip follows every move.
    if (index != m_hover) {
        m_hover = index;
        update();
    }
    if (index >= 0)
        QToolTip::showText(e->globalPosition().toPoint(), pointText(index), this);
    else
        QToolTip::hideText();
}

void ExplorerChart::leaveEvent(QEvent *)
{
    // Leaving the widget drops the highlight, so no bar stays lit after the mouse is gone.
    m_hover = -1;
    update();
}

} // namespace seatwatch
