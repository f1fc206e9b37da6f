/*
 * Maps a value in 0..1 to a colour by linear interpolation between nine fixed stops, and renders a
 * colour as a hex string.
 */
#include "planning/ColourScale.h"

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

// Viridis at 0, 1/8, ..., 1.
const Rgb Stops[] = {{68, 1, 84},    {72, 40, 120},  {62, 74, 137},  {49, 104, 142}, {38, 130, 142},
                     {31, 158, 137}, {53, 183, 121}, {109, 205, 89}, {253, 231, 37}};
constexpr int StopCount = int(sizeof(Stops) / sizeof(Stops[0]));

} // namespace

QString Rgb::hex() const
{
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

Rgb ColourScale::at(double t)
{
    // The negated test sends zero, negatives and NaN to the first stop, since any comparison with
    // NaN is false.
    if (!(t > 0)) // also NaN
        return Stops[0];
    if (t >= 1)
        return Stops[StopCount - 1];
    // For example, t = 0.3 gives pos 2.4, so i = 2 and f = 0.4: forty per cent of the way from
    // stop 2 to stop 3, with each channel rounded. When t reaches 1 it is caught above, because i
    // + 1 would then run past the last stop.
    const double pos = t * (StopCount - 1);
    const int i = int(std::floor(pos));
    const double f = pos - i;
    const Rgb &a = Stops[i], &b = Stops[i + 1];
    const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

QVector<Rgb> ColourScale::stops()
{
    return QVector<Rgb>(std::begin(Stops), std::end(Stops));
}

} // namespace seatwatch
