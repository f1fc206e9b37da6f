/*
 * Draws the demand heatmap widget. grid() works out the layout again from the current font and
 * size on each call, so cellRect, cellAt, the tooltips and the painting always agree on where a
 * cell sits. setHeatmap and setMeasure store their value and ask for a repaint. paintEvent draws
 * the weekday labels, one coloured cell per weekday and hour, an hour label every third hour, and
 * then the legend. Weekdays run 1..Days and hours 0..Hours-1 throughout.
 */
#include "explorer/HeatmapView.h"

#include "planning/ColourScale.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

namespace seatwatch {

namespace {

QColor toColor(const Rgb &rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

constexpr int LegendHeight = 12;

QString legendValue(DemandHeatmap::Measure measure, double value)
{
    // The share measure is treated as a fraction and shown as a percent, so 0.375 reads "38%";
    // other measures are rounded to whole numbers.
    if (measure == DemandHeatmap::Measure::NoneFreeShare)
        return QStringLiteral("%1%").arg(qRound(value * 100));
    return QString::number(qRound(value));
}

} // namespace

HeatmapView::HeatmapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("heatmapView"));
    setMouseTracking(true);
}

void HeatmapView::setHeatmap(const DemandHeatmap &heatmap)
{
    m_heatmap = heatmap;
    update();
}

void HeatmapView::setMeasure(DemandHeatmap::Measure measure)
{
    m_measure = measure;
    update();
}

HeatmapView::Grid HeatmapView::grid() const
{
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QStringLiteral("Wed")) + 8;
    const int top = fm.height() + 4;
    // Room kept below the grid for the legend bar, its value labels, the no-samples swatch line
    // and the gaps between them.
    const int legendBlock = 2 * fm.height() + LegendHeight + 24;
    Grid g;
    // The floors keep at least one pixel per hour (24) and per weekday (7) when the widget is
    // tiny.
    g.cells = QRect(left, top, std::max(24, width() - left - 8), std::max(7, height() - top - legendBlock - 8));
    g.cellWidth = double(g.cells.width()) / DemandHeatmap::Hours;
    g.cellHeight = double(g.cells.height()) / DemandHeatmap::Days;
    // The legend starts 12 px under the grid, level with its left edge, and is at most 320 px
    // wide.
    g.legend = QRect(left, g.cells.bottom() + 12, std::min(g.cells.width(), 320), LegendHeight);
    return g;
}

QRect HeatmapView::cellRect(int weekday, int hour) const
{
    const Grid g = grid();
    // Each edge is rounded on its own, so neighbouring cells share an edge with no gap or overlap;
    // with a 100 px grid, hour 1 spans 4..8 and hour 2 spans 8..13.
    const int x0 = g.cells.left() + qRound(hour * g.cellWidth);
    const int x1 = g.cells.left() + qRound((hour + 1) * g.cellWidth);
    const int y0 = g.cells.top() + qRound((weekday - 1) * g.cellHeight);
    const int y1 = g.cells.top() + qRound(weekday * g.cellHeight);
    // The two-point QRect includes both corners, hence the -1: the next cell begins at x1.
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

std::optional<std::pair<int, int>> HeatmapView::cellAt(const QPoint &pos) const
{
    const Grid g = grid();
    // Points in the label margins or the legend give no cell, so the tooltip is hidden.
    if (!g.cells.contains(pos))
        return std::nullopt;
    // The clamp keeps floating-point rounding at the far edge from yielding an hour or day one
    // past the last.
    const int hour = std::min(DemandHeatmap::Hours - 1, int((pos.x() - g.cells.left()) / g.cellWidth));
    const int day = std::min(DemandHeatmap::Days - 1, int((pos.y() - g.cells.top()) / g.cellHeight));
    // The row index here starts at 0 and is returned as weekday 1..7, the numbering cellRect uses.
    return std::make_pair(day + 1, hour);
}

QSize HeatmapView::sizeHint() const { return QSize(720, 300); }
QSize HeatmapView::minimumSizeHint() const { return QSize(360, 180); }

bool HeatmapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Passing the cell's rectangle closes the tooltip once the pointer leaves that cell, so a
        // neighbouring cell brings up its own text.
        if (const auto cell = cellAt(help->pos()))
            QToolTip::showText(help->globalPos(), m_heatmap.hoverText(cell->first, cell->second), this,
                               cellRect(cell->first, cell->second));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void HeatmapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const Grid g = grid();
    painter.setPen(palette().text().color());
    for (int day = 1; day <= DemandHeatmap::Days; ++day) {
        const QRect row = cellRect(day, 0);
        // Weekday names are right-aligned in the left margin, 6 px short of the grid, and centred
        // on their row.
        painter.drawText(QRect(0, row.top(), g.cells.left() - 6, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                         DemandHeatmap::weekdayName(day));
        for (int hour = 0; hour < DemandHeatmap::Hours; ++hour)
            painter.fillRect(cellRect(day, hour), toColor(m_heatmap.colour(day, hour, m_measure)));
    }
    // Hours across the top, every third so the labels never crowd.
    for (int hour = 0; hour < DemandHeatmap::Hours; hour += 3) {
        const QRect cell = cellRect(1, hour);
        // Each label gets three cells' width and is zero-padded: 00, 03 … 21.
        painter.drawText(QRect(cell.left(), 0, int(g.cellWidth * 3), g.cells.top() - 2), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    }
    paintLegend(painter, g.legend);
}

void HeatmapView::paintLegend(QPainter &painter, const QRect &area) const
{
    QLinearGradient gradient(area.topLeft(), area.topRight());
    const QVector<Rgb> stops = ColourScale::stops();
    for (int i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() > 1 ? double(i) / (stops.size() - 1) : 0, toColor(stops[i]));
    painter.fillRect(area, gradient);
    painter.setPen(palette().text().color());
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const QRect labels(area.left(), area.bottom() + 2, area.width(), fm.height());
    painter.drawText(labels, Qt::AlignLeft, legendValue(m_measure, 0));
    // The bar's ends read 0 and the heatmap's scale maximum for the measure shown.
    painter.drawText(labels, Qt::AlignRight, legendValue(m_measure, m_heatmap.scaleMax(m_measure)));
    const QRect name(area.right() + 12, area.top() - 2, width() - area.right() - 16, fm.height() + 4);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, DemandHeatmap::measureName(m_measure));
    // Cells without samples: the scale's grey, named so it is not read as "low".
    const QRect swatch(area.left(), labels.bottom() + 4, 12, 10);
    painter.fillRect(swatch, toColor(ColourScale::empty()));
    painter.drawText(QRect(swatch.right() + 6, swatch.top() - 3, 200, fm.height()), Qt::AlignLeft,
                     tr("no samples or unknown"));
}

} // namespace seatwatch
