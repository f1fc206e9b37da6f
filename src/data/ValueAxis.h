#pragma once
// The value axis of the chart: a range that includes 0 and the data, cut into round steps
// (1, 2 or 5 times a power of ten) so tick labels read as plain numbers. Pure arithmetic.
#include <QRect>
#include <QString>
#include <QVector>

#include <cmath>

namespace seatwatch {

struct ValueAxis {
    double min = 0.0;
    double max = 1.0;
    double step = 1.0;
    int decimals = 0; // digits after the point that the tick labels need

    // lo/hi are the data's extremes; at most maxTicks intervals (at least 1) are used.
    // With wholeNumbers (licence counts) the step is never below 1: no "2.5 licences" ticks.
    static ValueAxis fit(double lo, double hi, int maxTicks, bool wholeNumbers = false);

    // How many intervals a plot of that height takes: grid lines stay 36 pixels apart at least.
    static int maxTicksFor(int plotHeight);

    QVector<double> ticks() const;
    // Widget y of a value over a plot: min on the plot's bottom edge, max on its top.
    // Inline: the layout asks once per bar.
    int yFor(double v, QRect plot) const
    {
        const double span = max - min;
        const double frac = span > 0 ? (v - min) / span : 0.0;
        return plot.bottom() + 1 - int(std::lround(frac * plot.height()));
    }
    QString tickText(double v) const;
};

} // namespace seatwatch
