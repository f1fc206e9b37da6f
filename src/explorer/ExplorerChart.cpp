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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ExplorerChart::setSeries(const QVector<UsagePoint> &points, Granularity granularity, const QDate &from,
                              const QDate &to)
{
    m_points = points;
    m_granularity = granularity;
    m_from = naiveTime(from, QTime(0, 0));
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
    m_layoutSize = QSize();
    update();
}

const ExplorerChartLayout &ExplorerChart::layout() const
{
    if (m_layoutSize != size()) {
        m_layout.compute(m_points, m_granularity, m_from, m_to, size());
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
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setFont(font());
    paintValueAxis(p, l.axis, r);
    p.setPen(chartcolor::axisText());
    for (const ExplorerTickMark &tick : l.ticks) {
        p.fillRect(QRect(tick.x, r.bottom() + 1, 1, 4), chartcolor::zeroLine());
        p.drawText(QRect(tick.x - 50, r.bottom() + 5, 100, height() - r.bottom() - 7), Qt::AlignHCenter | Qt::AlignTop,
                   tick.label);
    }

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
    p.setPen(QPen(chartcolor::ceiling(), 1.5, Qt::DashLine));
    for (const QPolygonF &line : l.ceiling)
        p.drawPolyline(line);
}

void ExplorerChart::mouseMoveEvent(QMouseEvent *e)
{
    const int index = pointAt(e->position().toPoint());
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
    m_hover = -1;
    update();
}

} // namespace seatwatch
