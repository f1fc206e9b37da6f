/*
 * Draws two report charts as SVG through SvgWriter: a month of daily peaks with their P95, trend
 * and ceiling, and a weekday-by-hour heatmap with its colour legend. Each chart maps values to
 * pixels inside fixed margins and emits shapes in order, later ones painting over earlier ones.
 * Line and cell colours come from ColourScale, shared with the heatmap.
 */
#include "planning/ReportCharts.h"

#include "planning/SvgWriter.h"

#include <algorithm>
#include <cmath>

namespace seatwatch {

namespace {

const Rgb Ink{33, 33, 33};
const Rgb Grid{210, 210, 210};
// The peak and P95 lines take two ends of the sequential scale; the ceiling is black.
const Rgb PeakColour = ColourScale::at(0.35);
const Rgb P95Colour = ColourScale::at(0.8);
const Rgb TrendColour{120, 120, 120};

} // namespace

QString ReportCharts::dailyPeakSvg(const CapacitySection &section)
{
    // The plot area is 630 by 190 px inside these margins.
    constexpr int Width = 680, Height = 260, Left = 40, Right = 10, Top = 30, Bottom = 40;
    SvgWriter svg(Width, Height, QStringLiteral("Daily peak, %1, %2").arg(section.host, section.monthText()));
    const int days = section.month.daysInMonth();
    // The y-axis top: at least 1 so yOf never divides by zero, and at least the ceiling and peak
    // so both fit; ceiling 30 and peak 34 give 34.
    const int top = std::max({1, section.maxLicences, section.peakInUse});
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    // Each day is centred in its slot: in a 30-day month slots are 21 px, so the first day sits at
    // 50.5.
    const auto xOf = [&](const QDate &day) { return Left + (section.month.daysTo(day) + 0.5) * plotW / days; };
    // y grows downward: 0 maps to 220, top to 30.
    const auto yOf = [&](double v) { return Top + plotH - v * plotH / top; };

    // Gridlines at quarters of top, labels rounded: top 34 gives 0, 9, 17, 26, 34.
    for (int i = 0; i <= 4; ++i) {
        const double v = top * i / 4.0;
        svg.line(Left, yOf(v), Width - Right, yOf(v), Grid);
        svg.text(Left - 4, yOf(v) + 4, QString::number(std::lround(v)), SvgWriter::Anchor::End, 10);
    }
    // Months over 15 days label days 1, 6, 11 and so on.
    for (int d = 1; d <= days; d += (days > 15 ? 5 : 1))
        svg.text(xOf(section.month.addDays(d - 1)), Height - Bottom + 14, QString::number(d), SvgWriter::Anchor::Middle, 10);

    QVector<QPointF> peaks, p95;
    for (const DailyPeak &d : section.dailyPeaks) {
        peaks.append({xOf(d.day), yOf(d.peak)});
        p95.append({xOf(d.day), yOf(d.p95Window)});
        svg.rect(xOf(d.day) - 2.5, yOf(d.peak) - 2.5, 5, 5, PeakColour,
                 QStringLiteral("%1: peak %2 of %3").arg(d.day.toString(QStringLiteral("yyyy-MM-dd"))).arg(d.peak).arg(d.ceiling));
    }
    if (section.maxLicences > 0)
        svg.line(Left, yOf(section.maxLicences), Width - Right, yOf(section.maxLicences), Ink, 2.5, QStringLiteral("8 4"));
    // Drawn after the markers, so the lines lie on top of them.
    svg.polyline(peaks, PeakColour, 2);
    svg.polyline(p95, P95Colour, 1.5);
    // The trend runs from the first to the last day with a peak, clamped to 0..top so it stays
    // within the plot.
    if (section.trend.hasTrend() && !section.dailyPeaks.isEmpty()) {
        const QDate a = section.dailyPeaks.first().day, b = section.dailyPeaks.last().day;
        svg.line(xOf(a), yOf(std::clamp(section.trend.trendAt(a), 0.0, double(top))), xOf(b),
                 yOf(std::clamp(section.trend.trendAt(b), 0.0, double(top))), TrendColour, 1.5, QStringLiteral("3 3"));
    }

    // The legend, above the plot.
    double x = Left;
    const auto entry = [&](const Rgb &colour, const QString &label, const QString &dash, double width) {
        svg.line(x, 14, x + 24, 14, colour, width, dash);
        svg.text(x + 28, 18, label, SvgWriter::Anchor::Start, 11);
        // The next entry starts after an estimate of 6 px per character: "daily peak" moves x by
        // 100.
        x += 40 + label.size() * 6;
    };
    entry(PeakColour, QStringLiteral("daily peak"), QString(), 2);
    entry(P95Colour, QStringLiteral("P95 of 7 days"), QString(), 1.5);
    entry(TrendColour, QStringLiteral("trend"), QStringLiteral("3 3"), 1.5);
    entry(Ink, QStringLiteral("ceiling (licences offered)"), QStringLiteral("8 4"), 2.5);
    return svg.svg();
}

QString ReportCharts::heatmapSvg(const DemandHeatmap &heatmap, DemandHeatmap::Measure measure, const QString &title)
{
    constexpr int Left = 40, Top = 24, Cell = 24, CellH = 20;
    // 626 by 224 px: 24 hour columns and 7 day rows, with room below for the legend.
    constexpr int Width = Left + 24 * Cell + 10, Height = Top + 7 * CellH + 60;
    SvgWriter svg(Width, Height, title);
    for (int h = 0; h < DemandHeatmap::Hours; h += 2)
        svg.text(Left + h * Cell + Cell / 2.0, Top - 6, QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')),
                 SvgWriter::Anchor::Middle, 10);
    for (int d = 1; d <= DemandHeatmap::Days; ++d) {
        const double y = Top + (d - 1) * CellH;
        svg.text(Left - 6, y + CellH - 6, DemandHeatmap::weekdayName(d), SvgWriter::Anchor::End, 10);
        for (int h = 0; h < DemandHeatmap::Hours; ++h)
            svg.rect(Left + h * Cell, y, Cell - 1, CellH - 1, heatmap.colour(d, h, measure), heatmap.hoverText(d, h));
    }
    // The legend: the scale from 0 to its top, and the colour of "no data".
    const double legendY = Top + 7 * CellH + 14;
    const QVector<Rgb> stops = ColourScale::stops();
    constexpr double StopW = 24;
    for (int i = 0; i < stops.size(); ++i)
        svg.rect(Left + i * StopW, legendY, StopW, 12, stops[i]);
    const double top = heatmap.scaleMax(measure);
    // The share scale is labelled 0% to 100%; other measures 0 to scaleMax.
    const bool share = measure == DemandHeatmap::Measure::NoneFreeShare;
    svg.text(Left, legendY + 26, share ? QStringLiteral("0%") : QStringLiteral("0"), SvgWriter::Anchor::Start, 10);
    svg.text(Left + stops.size() * StopW, legendY + 26, share ? QStringLiteral("100%") : QString::number(top),
             SvgWriter::Anchor::End, 10);
    svg.text(Left + stops.size() * StopW + 8, legendY + 10, DemandHeatmap::measureName(measure), SvgWriter::Anchor::Start, 11);
    svg.rect(Left + stops.size() * StopW + 250, legendY, 12, 12, ColourScale::empty());
    svg.text(Left + stops.size() * StopW + 266, legendY + 10, QStringLiteral("no data"), SvgWriter::Anchor::Start, 11);
    return svg.svg();
}

} // namespace seatwatch
