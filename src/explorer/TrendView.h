#pragma once
// The trend of the daily peaks as a picture: each day's peak, the P95 of the daily peaks in a
// sliding 7 days, the fitted line carried on to the day it reaches the ceiling (or 12 months
// on), and the ceiling as a dashed line, with a legend; the capacity answer ("buy N by DATE",
// trendAnswer, from the trend of demand) and the forecast sentence above it (lblForecast). Hovering names the day under the pointer and its figures. Axes and colours are
// the chart library's. Data in through a setter only.
#include "data/ValueAxis.h"
#include "planning/CapacityAnswer.h"
#include "planning/PeakTrend.h"

#include <QDateTime>
#include <QWidget>

class QLabel;

namespace seatwatch {

class TrendView : public QWidget {
    Q_OBJECT
public:
    explicit TrendView(QWidget *parent = nullptr);

    void setTrend(const PeakTrend &trend);
    void setCapacityAnswer(const CapacityAnswer &answer);
    const PeakTrend &trend() const { return m_trend; }
    QString forecastText() const;

    // The last day the time axis shows: the crossing, 12 months on without one, or the last
    // daily peak when there is no line.
    QDate lastShownDay() const;
    // Where a value on a day (its middle) is drawn, for tests and the painting alike.
    QPointF pointAt(const QDate &day, double value) const;
    QRect plotRect() const;
    // The tool tip at pos: the day under it with its daily peak, 7-day P95, the trend's value and
    // the ceiling ("Tue 03-10-2026: daily peak 25, 7-day P95 24, trend 23.5, ceiling 40"); the
    // parts the day lacks are left out, and outside the plot it is empty.
    QString hoverText(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ValueAxis valueAxis() const;
    QDateTime axisStart() const;
    QDateTime axisEnd() const;
    void paintLegend(QPainter &p, int top) const;

    PeakTrend m_trend;
    QLabel *m_answer;
    QLabel *m_forecast;
};

} // namespace seatwatch
