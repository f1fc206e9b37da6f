#pragma once
// The monthly report's two pictures as SVG text (src/planning/SvgWriter), with legends: the
// daily peaks with the weekly P95, the trend and the ceiling (drawn thick and dashed so it is not
// taken for a "no licence free" mark), and the demand heatmap on the sequential colour scale.
// Pure; an empty month draws empty axes.
#include "planning/CapacityReport.h"

namespace seatwatch {

class ReportCharts {
public:
    static QString dailyPeakSvg(const CapacitySection &section);
    static QString heatmapSvg(const DemandHeatmap &heatmap, DemandHeatmap::Measure measure, const QString &title);
};

} // namespace seatwatch
