#include "data/ValueAxis.h"

#include <QLocale>
#include <cmath>

namespace seatwatch {

namespace {
// The smallest of 1, 2, 5 x 10^k that is at least raw.
double niceStep(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * magnitude >= raw * (1.0 - 1e-9))
            return m * magnitude;
    }
    return 10.0 * magnitude;
}
} // namespace

ValueAxis ValueAxis::fit(double lo, double hi, int maxTicks, bool wholeNumbers)
{
    maxTicks = qMax(1, maxTicks);
    lo = qMin(lo, 0.0);
    hi = qMax(hi, 0.0);
    if (!(hi > lo)) // all zero, or no data: still show a one-unit scale
        hi = lo + 1.0;

    ValueAxis a;
    a.step = niceStep((hi - lo) / maxTicks);
    if (wholeNumbers)
        a.step = qMax(a.step, 1.0);
    // Rounding the ends out can add an interval; widen the step until it fits. Bounded, so
    // values near the limits of double cannot keep it spinning.
    for (int tries = 0; tries < 8; ++tries) {
        a.min = std::floor(lo / a.step + 1e-9) * a.step;
        a.max = std::ceil(hi / a.step - 1e-9) * a.step;
        if ((a.max - a.min) / a.step <= maxTicks + 1e-9)
            break;
        a.step = niceStep(a.step * 1.0001);
    }
    a.decimals = a.step >= 1.0 ? 0 : int(std::ceil(-std::log10(a.step) - 1e-9));
    return a;
}

int ValueAxis::maxTicksFor(int plotHeight)
{
    constexpr int kMinTickSpacing = 36;
    return qMax(2, plotHeight / kMinTickSpacing);
}

QVector<double> ValueAxis::ticks() const
{
    QVector<double> out;
    const int n = int(std::lround((max - min) / step));
    out.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double v = min + i * step;
        out.append(std::abs(v) < step * 1e-9 ? 0.0 : v); // no "-0"
    }
    return out;
}

QString ValueAxis::tickText(double v) const
{
    return QLocale::c().toString(v, 'f', decimals);
}

} // namespace seatwatch
