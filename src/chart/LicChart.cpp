/*
 * A chart widget that owns the grid, ceiling, timeline and view state, and builds its ChartLayout
 * lazily. Every change to data, size, font or view goes through changed(), which marks the layout
 * dirty and schedules one repaint. layout() recomputes the layout on its first use after that, so
 * painting, tool tips and mouse handling all read the same geometry. Hover changes only repaint.
 * Wheel, thumb drags and keys scroll the legend or zoom and pan the plot by writing m_view and
 * calling changed().
 */
#include "chart/LicChart.h"

#include "chart/ChartToolTip.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace seatwatch {

namespace {
constexpr double kMaxZoom = 64.0;
constexpr double kZoomStep = 1.25;
constexpr int kWheelLines = 3;
} // namespace

LicChart::LicChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MSChart1"));
    setToolTip(QStringLiteral("Double click a graph bar for more detail"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted; nothing to erase first
    resetToDesignState();
    // Starts hidden; showing it is left to the owner.
    hide();
}

void LicChart::resetToDesignState()
{
    m_grid = ChartGrid();
    m_grid.resize(1, 1, 5, 1); // labels default to R1..R5 and C1
    // Fills rows 1 to 5 of the single column through the current-row cursor, then leaves the
    // cursor on row 1.
    const char *values[] = {"70", "75", "87", "21", "10"};
    for (int r = 1; r <= 5; ++r) {
        m_grid.setCurrentRow(r);
        m_grid.setData(QString::fromLatin1(values[r - 1]));
    }
    m_grid.setCurrentRow(1);
    m_ceiling.clear();
    m_timeline = SampleTimeline();
    m_view = ChartView();
    m_hover = ChartHover();
    changed(true);
}

// Passes ok through so setters can return the grid's result; a failed edit leaves the layout as it
// was.
bool LicChart::changed(bool ok)
{
    // One update() per batch is enough: it is coalesced until the next paint anyway.
    if (ok && !m_layoutDirty) {
        m_layoutDirty = true;
        update();
    }
    return ok;
}

bool LicChart::resizeGrid(int rowLabelLevels, int columnLabelLevels, int rows, int columns)
{
    // A hovered series may be gone after this; forget it rather than point past the grid.
    if (m_hover.series > columns || m_hover.row > rows)
        m_hover = ChartHover();
    return changed(m_grid.resize(rowLabelLevels, columnLabelLevels, rows, columns));
}

bool LicChart::setColumnLabel(int column, int level, const QString &text)
{
    return changed(m_grid.setColumnLabel(column, level, text));
}

// Writes level 1 of the current row's label, so the row is chosen with setCurrentRow first.
bool LicChart::setRowLabel(const QString &text)
{
    return changed(m_grid.setRowLabel(m_grid.currentRow(), 1, text));
}

// Moving the cursor changes nothing drawn, so these two do not call changed().
bool LicChart::setCurrentRow(int row) { return m_grid.setCurrentRow(row); }
bool LicChart::setCurrentColumn(int column) { return m_grid.setCurrentColumn(column); }
bool LicChart::setData(const QString &decimalText) { return changed(m_grid.setData(decimalText)); }

void LicChart::setCeiling(const QVector<SeriesCeiling> &ceiling)
{
    m_ceiling = ceiling;
    changed(true);
}

void LicChart::setTimeline(const SampleTimeline &timeline)
{
    m_timeline = timeline;
    changed(true);
}

void LicChart::setShowLegend(bool show)
{
    if (show != m_view.legendShown) {
        m_view.legendShown = show;
        changed(true);
    }
}

// Zoom, pan and legend scroll return to their defaults; only the legend's visibility is kept.
void LicChart::resetPlotLayout()
{
    const bool legend = m_view.legendShown;
    m_view = ChartView();
    m_view.legendShown = legend;
    m_hover = ChartHover();
    changed(true);
}

// Const, but recomputes the cached layout when it is dirty. compute reads the current size and
// font, which is why resize and font changes call changed().
const ChartLayout &LicChart::layout() const
{
    if (m_layoutDirty) {
        m_layout.compute(m_grid, size(), fontMetrics(), m_view, m_ceiling, m_timeline);
        m_layoutDirty = false;
    }
    return m_layout;
}

// Each accessor goes through layout(), so none of them sees a layout older than the last change.
int LicChart::seriesAt(QPoint pos) const { return layout().seriesAt(pos); }
QRect LicChart::barRect(int row, int column) const { return layout().barRect(row, column); }
QRect LicChart::plotRect() const { return layout().plot; }
QRect LicChart::legendRect() const { return layout().legend; }
ValueAxis LicChart::valueAxis() const { return layout().axis; }
int LicChart::yForValue(double v) const { return layout().yFor(v); }
QVector<CeilingRun> LicChart::ceilingRuns() const { return layout().ceilingRuns; }
QVector<QRect> LicChart::exhaustedMarks() const { return layout().exhaustedMarks; }
QString LicChart::legendText(int column) const { return layout().legendText(m_grid, column); }
QRect LicChart::legendEntryRect(int column) const { return layout().legendEntryRect(column); }
int LicChart::legendScrollPosition() const { return layout().legendTopLine; }
int LicChart::legendScrollMaximum() const { return layout().maxLegendTopLine(); }
QVector<PlotBar> LicChart::plotBars() const { return layout().plotBars; }
QVector<TimeTickMark> LicChart::timeTicks() const { return layout().timeTicks; }
QVector<int> LicChart::timeBreaks() const { return layout().timeBreaks; }

void LicChart::setLegendScrollPosition(int line)
{
    // Clamped against the current layout; for example, a maximum of 4 turns a request for 9 into
    // 4. An unchanged position causes no relayout.
    const int clamped = qBound(0, line, legendScrollMaximum());
    if (clamped != m_view.legendTopLine) {
        m_view.legendTopLine = clamped;
        changed(true);
    }
}

QString LicChart::toolTipAt(QPoint pos) const
{
    // The hint stays first; what is under the mouse follows on a second line.
    const QString line = chartPointText(layout(), m_grid, m_timeline, pos);
    return line.isEmpty() ? toolTip() : toolTip() + QLatin1Char('\n') + line;
}

bool LicChart::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // Labels come from sample files: shown as the plain text they are, never as markup.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(toolTipAt(help->pos()), Qt::WhiteSpaceNoWrap),
                           this);
        return true;
    }
    return QWidget::event(e);
}

void LicChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChart(p, layout(), m_grid, m_hover);
}

void LicChart::resizeEvent(QResizeEvent *e)
{
    changed(true);
    QWidget::resizeEvent(e);
}

void LicChart::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        changed(true);
    QWidget::changeEvent(e);
}

void LicChart::mouseDoubleClickEvent(QMouseEvent *e)
{
    const int series = e->button() == Qt::LeftButton ? seriesAt(e->position().toPoint()) : 0;
    if (series > 0)
        emit seriesActivated(series);
}

void LicChart::mousePressEvent(QMouseEvent *e)
{
    const ChartLayout &l = layout();
    const QPoint pos = e->position().toPoint();
    // Only left clicks on the legend's scroll track are handled here; everything else goes to
    // QWidget.
    if (e->button() != Qt::LeftButton || !l.legendTrack.contains(pos))
        return QWidget::mousePressEvent(e);
    const QRect thumb = l.legendThumb();
    if (thumb.contains(pos))
        m_thumbGrabY = pos.y() - thumb.top();
    else // a click on the track pages towards it
        setLegendScrollPosition(l.legendTopLine + (pos.y() < thumb.top() ? -1 : 1) * l.legendVisibleLines);
}

void LicChart::mouseMoveEvent(QMouseEvent *e)
{
    const ChartLayout &l = layout();
    const QPoint pos = e->position().toPoint();
    if (m_thumbGrabY >= 0) {
        const int travel = l.legendTrack.height() - l.legendThumb().height();
        const int y = pos.y() - m_thumbGrabY - l.legendTrack.top();
        // Maps the thumb's top linearly onto lines: with 100 pixels of travel, a maximum of 10 and
        // y of 47, round(4.7) gives 5. With no travel the thumb fills the track, so nothing moves.
        if (travel > 0)
            setLegendScrollPosition(int(std::lround(double(y) * l.maxLegendTopLine() / travel)));
        return;
    }
    ChartHover h;
    h.series = l.seriesAt(pos, &h.row);
    // A bar wins over the legend. Hovering a legend entry leaves row 0, which lights that series
    // in every row.
    if (h.series == 0)
        h.series = l.legendSeriesAt(pos);
    setHover(h);
}

void LicChart::mouseReleaseEvent(QMouseEvent *e)
{
    m_thumbGrabY = -1;
    QWidget::mouseReleaseEvent(e);
}

void LicChart::leaveEvent(QEvent *e)
{
    setHover(ChartHover());
    QWidget::leaveEvent(e);
}

void LicChart::setHover(ChartHover hover)
{
    if (hover.series != m_hover.series || hover.row != m_hover.row) {
        m_hover = hover;
        update(); // colours only; the layout stays
    }
}

void LicChart::wheelEvent(QWheelEvent *e)
{
    const ChartLayout &l = layout();
    const QPoint pos = e->position().toPoint();
    // Whole notches only; touchpads send many small deltas that add up to one.
    m_wheelRemainder += e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    // 120 units make one notch, and the remainder keeps its sign. For example, 50 + 80 gives one
    // notch with 10 left over, and -130 gives -1 with -10 left over.
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (l.legend.contains(pos)) {
        // Wheeling up, with positive notches, scrolls up three lines per notch.
        setLegendScrollPosition(l.legendTopLine - notches * kWheelLines);
    } else if (l.plot.contains(pos)) {
        if (e->modifiers() & Qt::ShiftModifier || e->angleDelta().y() == 0) {
            // Shift or a horizontal wheel pans a tenth of the plot per notch. The pan stays
            // between 0 and plot width × (zoom − 1), so at zoom 1 it stays 0.
            m_view.panX = qBound(0.0, m_view.panX - notches * l.plot.width() / 10.0,
                                 l.plot.width() * (m_view.zoom - 1.0));
            changed(true);
        } else if (notches != 0) {
            zoomAt(pos.x(), std::pow(kZoomStep, notches));
        }
    } else {
        // Outside the legend and the plot, the event goes on to the parent.
        return e->ignore();
    }
    e->accept();
}

void LicChart::zoomAt(int x, double factor)
{
    const ChartLayout &l = layout();
    const double oldZoom = m_view.zoom;
    const double newZoom = qBound(1.0, oldZoom * factor, kMaxZoom);
    // Keep the bar under the mouse where it is.
    const double offset = x - l.plot.left();
    // The old pan is clamped first, so a pan left over from a wider plot does not move the anchor.
    const double pan = qBound(0.0, m_view.panX, l.plot.width() * (oldZoom - 1.0));
    // Keeps the content under the mouse fixed. For example, with offset 100, pan 0 and zoom going
    // from 1 to 2, pan becomes 200 - 100 = 100, and the same content is again 100 pixels in.
    m_view.panX = (pan + offset) * newZoom / oldZoom - offset;
    m_view.panX = qBound(0.0, m_view.panX, l.plot.width() * (newZoom - 1.0));
    m_view.zoom = newZoom;
    changed(true);
}

void LicChart::keyPressEvent(QKeyEvent *e)
{
    const ChartLayout &l = layout();
    switch (e->key()) {
    // Keys only page or jump the legend; any other key goes to QWidget.
    case Qt::Key_PageUp: setLegendScrollPosition(l.legendTopLine - l.legendVisibleLines); break;
    case Qt::Key_PageDown: setLegendScrollPosition(l.legendTopLine + l.legendVisibleLines); break;
    case Qt::Key_Home: setLegendScrollPosition(0); break;
    case Qt::Key_End: setLegendScrollPosition(l.maxLegendTopLine()); break;
    default: QWidget::keyPressEvent(e); return;
    }
}

} // namespace seatwatch
