#pragma once
// The explorer's chart: licences in use over a time range as bars, or as a filled area when
// there are more points than pixels, with the licence ceiling as a dashed line, a red mark over
// each period in which no licence was free, a legend naming the three, date labels along the
// time axis and the value of the point under the mouse. Data in through setSeries; nothing here reads the archive. Geometry
// comes from ExplorerChartLayout, axes and colours from the chart library.
#include "archive/ArchiveTypes.h"
#include "explorer/ExplorerChartLayout.h"

#include <QPen>
#include <QWidget>

class QPainter;

namespace seatwatch {

class ExplorerChart : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerChart(QWidget *parent = nullptr);

    // The whole days from..to; each point covers its sample's minute, its hour or its day.
    void setSeries(const QVector<UsagePoint> &points, Granularity granularity, const QDate &from, const QDate &to);
    void clear();

    const QVector<UsagePoint> &points() const { return m_points; }
    bool drawsArea() const { return layout().area; } // more points than pixels across the plot
    QRect plotRect() const { return layout().plot; }
    int pointAt(QPoint pos) const { return layout().pointAt(pos, m_points); } // index, or -1
    QString pointText(int index) const;
    QString hoverText() const { return m_hover >= 0 ? pointText(m_hover) : QString(); }
    // The geometry as painted now.
    const ExplorerChartLayout &layout() const;

    // How the ceiling is drawn, in the plot and in the legend.
    static QPen ceilingPen();

    QSize sizeHint() const override { return {900, 360}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void relayout();
    void paintLegend(QPainter &p, const ExplorerChartLayout &l) const;

    QVector<UsagePoint> m_points;
    Granularity m_granularity = Granularity::DailyPeak;
    QDateTime m_from;
    QDateTime m_to;
    int m_hover = -1;
    mutable ExplorerChartLayout m_layout;
    mutable QSize m_layoutSize; // the size m_layout was computed for; invalid when stale
};

} // namespace seatwatch
