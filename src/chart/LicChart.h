#pragma once
// The usage chart widget: a bar chart over a data grid of rows (categories) and columns (series),
// with a value axis, a scrollable legend and hover tooltips, painted with QPainter, and the
// licence ceiling of each series as a labelled step line with its exhausted samples marked, and
// for a single row a time axis (hour or day ticks, breaks where samples lie far apart). Series
// beyond the plot's pixel columns share them, each column showing its peak. Data goes in
// through the grid operations, which return false for what they cannot use; a double click on
// a bar comes out as seriesActivated (for a shared column, its peak's series).
#include "chart/ChartGrid.h"
#include "chart/ChartLayout.h"
#include "chart/ChartPainter.h"

#include <QWidget>

namespace seatwatch {

class LicChart : public QWidget {
    Q_OBJECT
public:
    explicit LicChart(QWidget *parent = nullptr);

    // Placeholder content shown until the first drawing: one series "C1" over rows R1..R5
    // holding 70, 75, 87, 21, 10, legend on, default plot layout.
    void resetToDesignState();

    // Grid operations. Every one only schedules a repaint, so thousands in a row stay cheap.
    bool resizeGrid(int rowLabelLevels, int columnLabelLevels, int rows, int columns);
    bool setColumnLabel(int column, int level, const QString &text);
    bool setRowLabel(const QString &text); // the current row, level 1
    bool setCurrentRow(int row);
    bool setCurrentColumn(int column);
    bool setData(const QString &decimalText); // the current cell
    // The licence ceiling, ceiling[c - 1] for series c: a step line labelled "Max N" that the
    // value axis always reaches, and a red cap and tick on every exhausted series, whose legend
    // entry says so. Empty: no ceiling. Entries past the last series are ignored.
    void setCeiling(const QVector<SeriesCeiling> &ceiling);
    const QVector<SeriesCeiling> &ceiling() const { return m_ceiling; }
    // Sample s of the timeline is series s + 1; an empty one gives no time axis.
    void setTimeline(const SampleTimeline &timeline);
    void setShowLegend(bool show);
    // Default zoom, scroll and placement again; data and legend setting stay.
    void resetPlotLayout();

    int rowCount() const { return m_grid.rowCount(); }
    int columnCount() const { return m_grid.columnCount(); }
    int currentRow() const { return m_grid.currentRow(); }
    int currentColumn() const { return m_grid.currentColumn(); }
    QString columnLabel(int column) const { return m_grid.columnLabel(column); }
    QString rowLabel(int row) const { return m_grid.rowLabel(row); }
    double value(int row, int column) const { return m_grid.value(row, column); }
    bool isLegendShown() const { return m_view.legendShown; }

    // Geometry in widget coordinates, as painted now.
    int seriesAt(QPoint pos) const;
    QRect barRect(int row, int column) const;
    QRect plotRect() const;
    QRect legendRect() const;
    ValueAxis valueAxis() const;
    int yForValue(double v) const;
    QVector<CeilingRun> ceilingRuns() const;
    QVector<QRect> exhaustedMarks() const;
    QString legendText(int column) const; // as the legend writes it
    QRect legendEntryRect(int column) const; // empty while scrolled out of view
    int legendScrollPosition() const;        // first visible legend line
    int legendScrollMaximum() const;
    void setLegendScrollPosition(int line);
    double zoom() const { return m_view.zoom; }
    QString toolTipAt(QPoint pos) const;
    // The laid-out bars and time axis, as painted now.
    QVector<PlotBar> plotBars() const;
    QVector<TimeTickMark> timeTicks() const;
    QVector<int> timeBreaks() const;

    QSize sizeHint() const override { return {817, 305}; }

signals:
    void seriesActivated(int series);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    const ChartLayout &layout() const;
    bool changed(bool ok); // schedules relayout and repaint when ok
    void setHover(ChartHover hover);
    void zoomAt(int x, double factor);

    ChartGrid m_grid;
    QVector<SeriesCeiling> m_ceiling;
    SampleTimeline m_timeline;
    ChartView m_view;
    ChartHover m_hover;
    mutable ChartLayout m_layout;
    mutable bool m_layoutDirty = true;
    int m_thumbGrabY = -1; // where the legend thumb was grabbed, -1 when not dragging
    int m_wheelRemainder = 0;
};

} // namespace seatwatch
