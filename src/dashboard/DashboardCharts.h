#pragma once
// The dashboard's pictures as SVG text (src/planning/SvgWriter, so every name in them is
// escaped): a host's day with one bar per sample, the ceiling and the samples with no licence
// free marked; the small line of the front page; the last days' peaks. Pure; no points draw
// empty axes (the sparkline nothing but its frame).
#include "archive/ArchiveTypes.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace seatwatch {

class DashboardCharts {
public:
    // points: one host's samples of `day`, ascending.
    static QString daySvg(const QString &host, const QDate &day, const QVector<UsagePoint> &points);
    static QString sparklineSvg(const QString &host, const QVector<UsagePoint> &points);
    // points: one per day (the day's peak and ceiling), ascending, within from..to.
    static QString dailyPeaksSvg(const QString &title, const QDate &from, const QDate &to,
                                 const QVector<UsagePoint> &points);

    // The colours a test finds again in the pictures.
    static const char *barColour();
    static const char *exhaustedColour();
};

} // namespace seatwatch
