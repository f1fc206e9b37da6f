#pragma once
// Where everything of the explorer's chart goes for one widget size: the plot, the shared value
// axis (reaching a tenth above the highest count or ceiling), the shared calendar time axis, a
// bar per point or, with more points than pixels, one pixel column per pixel showing the peak of
// the points it covers, the ceiling's step line, a red mark over each run of periods in which no
// licence was free, and the legend naming all three along the top. Pure geometry from the
// points, the range, the size and the font; cannot fail (an empty plot or series gives no bars).
#include "archive/ArchiveTypes.h"
#include "chart/CalendarAxis.h"
#include "chart/ValueAxis.h"

#include <QFontMetrics>
#include <QPolygonF>
#include <QRect>
#include <QVector>

namespace seatwatch {

// One legend entry: a sample of what is drawn (a bar, the ceiling's dashes, a red mark) and
// its text beside it.
struct ExplorerLegendEntry {
    enum class Kind { InUse, Ceiling, NoneFree };
    Kind kind = Kind::InUse;
    QRect swatch;
    QRect text;
    QString label;
};

struct ExplorerChartLayout {
    // from..to: the whole days charted, as naive (UTC) times; each point covers its period.
    void compute(const QVector<UsagePoint> &points, Granularity granularity, const QDateTime &from,
                 const QDateTime &to, QSize size, const QFontMetrics &fm);

    // The usual gap between two samples (an hour, a day for peaks), so bars stand side by side.
    static qint64 periodSeconds(const QVector<UsagePoint> &points, Granularity granularity);

    QRect plot;
    ValueAxis axis;
    int zeroY = 0;
    bool area = false;               // more points than pixels across the plot
    QVector<QRectF> bars;            // bars[i]: point i's bar; empty when drawn as an area
    QVector<QRect> columns;          // the area: one pixel wide, one per pixel column with points
    QVector<QPolygonF> ceiling;      // the step line, one polyline per unbroken stretch
    QVector<QRectF> exhaustedMarks;  // above the plot, one per run of exhausted periods
    QVector<TimeTickMark> ticks;     // the labelled calendar ticks under the plot, left to right
    QVector<ExplorerLegendEntry> legend; // along the top, left to right

    double xFor(const QDateTime &t) const;
    // Index of the point whose period lies under pos, or -1.
    int pointAt(QPoint pos, const QVector<UsagePoint> &points) const;

private:
    void placeArea(const QVector<UsagePoint> &points);
    void placeCeiling(const QVector<UsagePoint> &points);
    void placeLegend(Granularity granularity, const QFontMetrics &fm, QSize size);

    QDateTime m_from;
    QDateTime m_to;
    qint64 m_period = 60;
    double m_periodWidth = 0.0;
};

} // namespace seatwatch
