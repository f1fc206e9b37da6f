#include "explorer/ExplorerChart.h"

#include "explorer/TimeAxis.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace seatwatch {

namespace {

const QColor barColor(64, 112, 184);
const QColor ceilingColor(200, 40, 40);
const QColor exhaustedColor(220, 30, 30);
const QColor gridColor(225, 225, 225);

constexpr int LeftMargin = 48;
constexpr int RightMargin = 12;
constexpr int TopMargin = 14;
constexpr int BottomMargin = 28;

} // namespace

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
    int top = 1;
    for (const UsagePoint &p : m_points)
        top = std::max({top, p.inUse, p.maxLicences});
    m_valueTop = top + std::max(1, top / 10);
    m_hover = -1;
    update();
}

void ExplorerChart::clear()
{
    m_points.clear();
    m_hover = -1;
    update();
}

QRect ExplorerChart::plotRect() const
{
    return rect().adjusted(LeftMargin, TopMargin, -RightMargin, -BottomMargin);
}

bool ExplorerChart::drawsArea() const
{
    return m_points.size() > plotRect().width();
}

qint64 ExplorerChart::periodSeconds() const
{
    switch (m_granularity) {
    case Granularity::DailyPeak:
        return 24 * 3600;
    case Granularity::HourlyPeak:
        return 3600;
    case Granularity::EachSample:
        break;
    }
    // Samples: the usual gap between two of them, so bars stand side by side.
    if (m_points.size() < 2)
        return 60;
    QVector<qint64> gaps;
    gaps.reserve(m_points.size() - 1);
    for (int i = 1; i < m_points.size(); ++i)
        gaps.append(m_points[i - 1].start.secsTo(m_points[i].start));
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return std::max<qint64>(60, gaps[gaps.size() / 2]);
}

double ExplorerChart::xOf(const QDateTime &t) const
{
    const QRect r = plotRect();
    const double span = std::max<qint64>(1, m_from.secsTo(m_to));
    return r.left() + r.width() * (m_from.secsTo(t) / span);
}

double ExplorerChart::yOf(double value) const
{
    const QRect r = plotRect();
    return r.bottom() - r.height() * (value / valueTop());
}

int ExplorerChart::pointAt(QPoint pos) const
{
    if (m_points.isEmpty() || !plotRect().contains(pos))
        return -1;
    const QRect r = plotRect();
    const QDateTime t = m_from.addSecs(qint64(double(pos.x() - r.left()) / r.width() * m_from.secsTo(m_to)));
    auto it = std::upper_bound(m_points.cbegin(), m_points.cend(), t,
                               [](const QDateTime &time, const UsagePoint &p) { return time < p.start; });
    if (it == m_points.cbegin())
        return -1;
    const int index = int(it - m_points.cbegin()) - 1;
    return m_points[index].start.secsTo(t) < periodSeconds() ? index : -1;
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
    return text;
}

void ExplorerChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect r = plotRect();
    if (r.width() <= 0 || r.height() <= 0)
        return;

    // Value grid and labels.
    const int top = valueTop();
    const int step = std::max(1, top / 5);
    p.setFont(font());
    for (int v = 0; v <= top; v += step) {
        const int y = int(yOf(v));
        p.setPen(gridColor);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y - 8, LeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    // Time axis.
    p.setPen(Qt::black);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    for (const TimeTick &tick : timeTicks(m_from, m_to, r.width())) {
        const int x = int(xOf(tick.at));
        p.drawLine(x, r.bottom(), x, r.bottom() + 4);
        p.drawText(QRect(x - 50, r.bottom() + 5, 100, BottomMargin - 6), Qt::AlignHCenter | Qt::AlignTop, tick.label);
    }
    if (m_points.isEmpty())
        return;

    const qint64 period = periodSeconds();
    const double periodWidth = r.width() * double(period) / std::max<qint64>(1, m_from.secsTo(m_to));
    p.setClipRect(r.adjusted(0, -TopMargin, 1, 1));
    if (drawsArea()) {
        // More points than pixels: each pixel column shows the peak of the points it covers,
        // so the area costs one stroke per column however many points there are.
        QVector<int> columnPeak(r.width() + 1, -1);
        for (const UsagePoint &pt : m_points) {
            const double x1 = xOf(pt.start) - r.left();
            const int first = qBound(0, int(x1), r.width());
            const int last = qBound(first, int(x1 + periodWidth) - 1, r.width());
            for (int c = first; c <= last; ++c)
                columnPeak[c] = std::max(columnPeak[c], pt.inUse);
        }
        for (int c = 0; c <= r.width(); ++c)
            if (columnPeak[c] >= 0)
                p.fillRect(QRectF(r.left() + c, yOf(columnPeak[c]), 1, r.bottom() - yOf(columnPeak[c])), barColor);
    } else {
        const double gap = periodWidth >= 4 ? 1 : 0;
        for (int i = 0; i < m_points.size(); ++i) {
            const UsagePoint &pt = m_points[i];
            const double x = xOf(pt.start);
            const QRectF bar(x, yOf(pt.inUse), std::max(1.0, periodWidth - gap), r.bottom() - yOf(pt.inUse));
            p.fillRect(bar, i == m_hover ? barColor.darker(140) : barColor);
        }
    }
    // Ceiling: one step line at the licences offered in each period, and a red mark along
    // the top of the plot over each run of periods with no licence free. Runs are merged, so
    // a month of samples costs a handful of strokes, not thousands.
    QPainterPath ceiling;
    double stepY = 0;
    double stepEnd = 0;
    double runStart = -1;
    double runEnd = -1;
    auto flushExhausted = [&] {
        if (runStart >= 0)
            p.fillRect(QRectF(runStart, r.top() - 8, std::max(2.0, runEnd - runStart), 5), exhaustedColor);
        runStart = -1;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_points.size(); ++i) {
        const UsagePoint &pt = m_points[i];
        const double x1 = xOf(pt.start);
        const double next = i + 1 < m_points.size() ? xOf(m_points[i + 1].start) : x1 + periodWidth;
        const double x2 = std::max(x1 + 1, std::min(next, x1 + periodWidth));
        const double y = yOf(pt.maxLicences);
        if (i > 0 && x1 <= stepEnd + 0.5 && y == stepY) {
            stepEnd = x2; // the same ceiling goes on
        } else {
            if (i > 0)
                ceiling.lineTo(stepEnd, stepY);
            if (i == 0 || x1 > stepEnd + 0.5)
                ceiling.moveTo(x1, y);
            else
                ceiling.lineTo(x1, y);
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
    ceiling.lineTo(stepEnd, stepY);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ceilingColor, 1.5, Qt::DashLine));
    p.drawPath(ceiling);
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
