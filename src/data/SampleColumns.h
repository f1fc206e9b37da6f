#pragma once
// Samples to plot columns when a plot has fewer pixel columns than samples: consecutive samples
// share a column, which stands for its highest one, so a peak is never lost between pixels.
// Pure arithmetic; cannot fail (no columns asked gives none).
#include <QVector>

namespace seatwatch {

struct SampleColumn {
    int first = 0; // 0-based samples, inclusive
    int last = 0;
    int peak = 0;  // the first of them with the highest value
};

// At most `columns` columns over values, in order, each covering at least one sample; sample i
// lies in column i * columns / n. With as many columns as samples or more, one per sample.
QVector<SampleColumn> bucketSamples(const QVector<double> &values, int columns);

} // namespace seatwatch
