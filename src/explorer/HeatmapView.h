#pragma once
// The demand heatmap as a picture: weekdays down, hours of the day across, each cell coloured
// on the planning colour scale by the measure shown, with its legend below. Hovering a cell
// shows its sentence ("Tue 10:00-11:00: peak 25 of 25, ..."). Data in through setters only.
#include "planning/DemandHeatmap.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace seatwatch {

class HeatmapView : public QWidget {
    Q_OBJECT
public:
    explicit HeatmapView(QWidget *parent = nullptr);

    void setHeatmap(const DemandHeatmap &heatmap);
    void setMeasure(DemandHeatmap::Measure measure);
    DemandHeatmap::Measure measure() const { return m_measure; }
    const DemandHeatmap &heatmap() const { return m_heatmap; }

    // The cell under a point of the widget: weekday 1..7 and hour 0..23.
    std::optional<std::pair<int, int>> cellAt(const QPoint &pos) const;
    // The cell's rectangle, for tests and tooltips.
    QRect cellRect(int weekday, int hour) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Grid {
        QRect cells;
        double cellWidth = 0;
        double cellHeight = 0;
        QRect legend;
    };
    Grid grid() const;
    void paintLegend(QPainter &painter, const QRect &area) const;

    DemandHeatmap m_heatmap;
    DemandHeatmap::Measure m_measure = DemandHeatmap::Measure::PeakInUse;
};

} // namespace seatwatch
