#pragma once
// The sequential colour scale of the planning pictures: viridis-like stops from dark violet to
// yellow, readable by colour-blind readers and in grey print, as plain RGB so that the
// collector's report draws it without Qt Gui. Pure; values outside 0..1 are clamped.
#include <QString>
#include <QVector>

namespace seatwatch {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;

    QString hex() const; // "#440154"
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

class ColourScale {
public:
    // The colour at t in 0..1, interpolated between the stops.
    static Rgb at(double t);
    // The stops themselves, low to high, for a legend.
    static QVector<Rgb> stops();
    // The colour of a cell with no data: a light grey outside the scale.
    static Rgb empty() { return {224, 224, 224}; }
};

} // namespace seatwatch
