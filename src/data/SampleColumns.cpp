/*
 * Splits n samples into min(columns, n) contiguous ranges, and for each range keeps the index of
 * its first highest sample.
 */
#include "data/SampleColumns.h"

namespace seatwatch {

QVector<SampleColumn> bucketSamples(const QVector<double> &values, int columns)
{
    const qint64 n = values.size();
    const qint64 m = qMin<qint64>(columns, n);
    QVector<SampleColumn> result;
    if (m < 1)
        return result;
    result.reserve(m);
    for (qint64 k = 0; k < m; ++k) {
        // The samples i with floor(i * m / n) == k.
        SampleColumn c;
        // Ceiling bounds give the samples i with floor(i*m/n) == k. For example, n=5 and m=2 give
        // 0..2 and 3..4; the strict > below keeps the earliest of equal peaks.
        c.first = int((k * n + m - 1) / m);
        c.last = int(((k + 1) * n + m - 1) / m - 1);
        c.peak = c.first;
        for (int i = c.first + 1; i <= c.last; ++i) {
            if (values[i] > values[c.peak])
                c.peak = i;
        }
        result.append(c);
    }
    return result;
}

} // namespace seatwatch
