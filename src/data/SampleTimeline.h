#pragma once
// Where a sample file's samples lie in time, for the chart's time axis, tool tips and title:
// each sample's moment (its date, mm-dd-yyyy, and the last HH:MM[:SS] of its time field), the
// sampling period (the median gap), the breaks where samples lie more than three periods apart,
// and a tick at the first sample of each hour (one date) or of each date (several). Pure and
// cannot fail: a sample whose date or time does not read has no moment and is left out of the
// ticks and gaps.
#include "data/oxLicenseTypes.h"

#include <QStringList>
#include <QVector>

#include <limits>

namespace seatwatch {

struct TimeTick {
    int sample = 0; // 0-based: the first sample of its hour or date
    int unit = 0;   // the hour (0-23) or the day of the month (1-31); label strides count in it
    QString label;  // "09:00", or "12-05" when the samples span dates
};

struct SampleTimeline {
    QVector<TimeTick> ticks;
    QVector<int> breaks;      // 0-based samples lying more than three periods after the one before
    qint64 periodSeconds = 0; // 0 when fewer than two samples have distinct moments
    bool spansDates = false;
    QStringList spanTexts;    // per sample, how a tool tip names it: "09:30", "12-05 09:30" across dates
};

constexpr qint64 NoMoment = std::numeric_limits<qint64>::min();

// Seconds on a day count of its own, NoMoment when the date or the time does not read.
qint64 sampleMoment(const LicData &sample);

// The median of the positive gaps between consecutive known moments, the lower middle of an even
// count as SampleCoverage takes it; 0 when there is none.
qint64 samplingPeriod(const QVector<qint64> &moments);

SampleTimeline sampleTimeline(const LicTable &table);

// The chart's title: "date (host)" of sample 1 (the second line), or "first date - last date
// (host)" when the samples span dates; empty for fewer than two samples, which keep the title.
QString chartTitle(const LicTable &table);

} // namespace seatwatch
