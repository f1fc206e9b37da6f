/*
 * Draws licence use as SVG through SvgWriter. daySvg shows one day's samples as bars under a
 * stepped ceiling, sparklineSvg shows the same day as a small line, and dailyPeaksSvg shows one
 * bar per day across a date range. All three size their scale with topOf and draw the ceiling with
 * ceilingSteps. Each marks any point where no licence was free in the exhausted red.
 */
#include "dashboard/DashboardCharts.h"

#include "data/ValueAxis.h"
#include "planning/SvgWriter.h"

#include <algorithm>
#include <functional>

namespace seatwatch {

namespace {

const Rgb Ink{33, 33, 33};
const Rgb Grid{215, 215, 215};
// Bar and Exhausted are the same colours that barColour() and exhaustedColour() return as hex
// text, so a change must go to both.
const Rgb Bar{49, 104, 142};      // the scale's blue: in use
const Rgb Exhausted{200, 40, 40}; // no licence free: the one warm colour of the page

// Starting at 1 means an empty or all-zero day still has a scale to divide by; the top covers both
// use and the ceiling, so neither runs off the chart.
int topOf(const QVector<UsagePoint> &points)
{
    int top = 1;
    for (const UsagePoint &p : points)
        top = std::max({top, p.inUse, p.maxLicences});
    return top;
}

// The ceiling as a step line: the licences offered change only at a sample.
QVector<QPointF> ceilingSteps(const QVector<UsagePoint> &points, const std::function<double(const UsagePoint &)> &xOf,
                              const std::function<double(double)> &yOf, double right)
{
    QVector<QPointF> steps;
    for (int i = 0; i < points.size(); ++i) {
        const double y = yOf(points[i].maxLicences);
        // Each sample first carries the previous level across to its own x, then steps to its own:
        // ceilings 20 at x 100 and 25 at x 200 give (100,20) (200,20) (200,25), and the last level
        // then runs on to right.
        if (!steps.isEmpty())
            steps.append({xOf(points[i]), steps.last().y()});
        steps.append({xOf(points[i]), y});
    }
    if (!steps.isEmpty())
        steps.append({right, steps.last().y()});
    return steps;
}

} // namespace

const char *DashboardCharts::barColour()
{
    return "#31688e";
}

const char *DashboardCharts::exhaustedColour()
{
    return "#c82828";
}

QString DashboardCharts::daySvg(const QString &host, const QDate &day, const QVector<UsagePoint> &points)
{
    constexpr int Width = 960, Height = 300, Left = 40, Right = 12, Top = 28, Bottom = 34;
    SvgWriter svg(Width, Height, QStringLiteral("Licences in use, %1, %2").arg(host, day.toString(Qt::ISODate)));
    const ValueAxis axis = ValueAxis::fit(0, topOf(points), 6, true);
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    // The x scale spreads all 86400 seconds of the day across the 908 px plot, whatever hours the
    // samples cover.
    const auto xOfSecs = [&](qint64 secs) { return Left + secs * plotW / 86400.0; };
    const auto xOf = [&](const UsagePoint &p) { return xOfSecs(p.start.time().msecsSinceStartOfDay() / 1000); };
    // Values grow upward from the plot's bottom and reach its top at axis.max.
    const auto yOf = [&](double v) { return Top + plotH - v * plotH / axis.max; };
    for (const double v : axis.ticks()) {
        svg.line(Left, yOf(v), Width - Right, yOf(v), Grid);
        svg.text(Left - 4, yOf(v) + 4, axis.tickText(v), SvgWriter::Anchor::End, 10);
    }
    // Ticks and labels every two hours, from 00:00 to 24:00 at the right edge.
    for (int h = 0; h <= 24; h += 2) {
        svg.line(xOfSecs(h * 3600), Top + plotH, xOfSecs(h * 3600), Top + plotH + 4, Ink);
        svg.text(xOfSecs(h * 3600), Height - Bottom + 16, QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')),
                 SvgWriter::Anchor::Middle, 10);
    }
    // Each bar reaches to the next sample, at least a pixel and at most ten minutes wide.
    for (int i = 0; i < points.size(); ++i) {
        const UsagePoint &p = points[i];
        const double x = xOf(p);
        // plotW / 144 is ten minutes of the day, about 6.3 px; the last bar has no next sample and
        // takes that width.
        const double next = i + 1 < points.size() ? xOf(points[i + 1]) : x + plotW / 144;
        // The 0.5 leaves a gap between neighbours; samples a minute apart still get a 1 px bar.
        const double w = std::clamp(next - x - 0.5, 1.0, plotW / 144);
        const QString tip = QStringLiteral("%1: %2 of %3 in use%4")
                                .arg(p.start.time().toString(QStringLiteral("HH:mm")))
                                .arg(p.inUse)
                                .arg(p.maxLicences)
                                .arg(p.exhausted() ? QStringLiteral(", none free") : QString());
        svg.rect(x, yOf(p.inUse), w, yOf(0) - yOf(p.inUse), p.exhausted() ? Exhausted : Bar, tip);
        // A red strip under the axis marks the moment even where the bar is too short to see.
        if (p.exhausted())
            svg.rect(x, Top + plotH + 6, w, 4, Exhausted);
    }
    svg.polyline(ceilingSteps(points, xOf, yOf, Width - Right), Ink, 2);
    // The legend runs across the top margin: the ceiling's line first, then the two bar colours.
    svg.line(Left, 12, Left + 24, 12, Ink, 2);
    svg.text(Left + 28, 16, QStringLiteral("ceiling (licences offered)"), SvgWriter::Anchor::Start, 11);
    svg.rect(Left + 220, 6, 12, 12, Bar);
    svg.text(Left + 236, 16, QStringLiteral("in use"), SvgWriter::Anchor::Start, 11);
    svg.rect(Left + 300, 6, 12, 12, Exhausted);
    svg.text(Left + 316, 16, QStringLiteral("no licence free"), SvgWriter::Anchor::Start, 11);
    return svg.svg();
}

QString DashboardCharts::sparklineSvg(const QString &host, const QVector<UsagePoint> &points)
{
    constexpr int Width = 160, Height = 32;
    SvgWriter svg(Width, Height, QStringLiteral("Today at %1").arg(host));
    const double top = topOf(points);
    // One pixel of margin on each side leaves 158 px for the whole day.
    const auto xOf = [&](const UsagePoint &p) { return 1 + p.start.time().msecsSinceStartOfDay() / 1000.0 * (Width - 2) / 86400.0; };
    // top is at least 1, so the division holds for an empty day; 2 px margins stay above and
    // below.
    const auto yOf = [&](double v) { return Height - 2 - v * (Height - 4) / top; };
    svg.line(0, Height - 1, Width, Height - 1, Grid);
    QVector<QPointF> line;
    for (const UsagePoint &p : points) {
        line.append({xOf(p), yOf(p.inUse)});
        if (p.exhausted())
            svg.rect(xOf(p) - 1, 0, 2, 3, Exhausted);
    }
    // The ceiling is drawn in grid grey before the use line, so the line lies over it.
    svg.polyline(ceilingSteps(points, xOf, yOf, Width - 1), Grid, 1);
    svg.polyline(line, Bar, 1.5);
    return svg.svg();
}

QString DashboardCharts::dailyPeaksSvg(const QString &title, const QDate &from, const QDate &to,
                                       const QVector<UsagePoint> &points)
{
    constexpr int Width = 960, Height = 220, Left = 40, Right = 12, Top = 16, Bottom = 30;
    SvgWriter svg(Width, Height, title);
    // Both ends count, so from and to one day apart give two slots; a to before from still gives
    // one.
    const int days = std::max<int>(1, from.daysTo(to) + 1);
    const ValueAxis axis = ValueAxis::fit(0, topOf(points), 5, true);
    // Example: 30 days across 908 px give slots of about 30.3 px.
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom, slot = plotW / days;
    const auto xOf = [&](const QDate &d) { return Left + from.daysTo(d) * slot; };
    const auto yOf = [&](double v) { return Top + plotH - v * plotH / axis.max; };
    for (const double v : axis.ticks()) {
        svg.line(Left, yOf(v), Width - Right, yOf(v), Grid);
        svg.text(Left - 4, yOf(v) + 4, axis.tickText(v), SvgWriter::Anchor::End, 10);
    }
    // A label every seven days from `from`, centred in its slot.
    for (QDate d = from; d <= to; d = d.addDays(7))
        svg.text(xOf(d) + slot / 2, Height - Bottom + 16, d.toString(QStringLiteral("MM-dd")), SvgWriter::Anchor::Middle, 10);
    for (const UsagePoint &p : points) {
        const QDate d = p.start.date();
        const QString tip = QStringLiteral("%1: peak %2 of %3%4")
                                .arg(d.toString(Qt::ISODate))
                                .arg(p.inUse)
                                .arg(p.maxLicences)
                                .arg(p.exhausted() ? QStringLiteral(", ran out") : QString());
        // Each bar is inset a pixel on both sides of its slot and is at least 1 px wide.
        svg.rect(xOf(d) + 1, yOf(p.inUse), std::max(1.0, slot - 2), yOf(0) - yOf(p.inUse), p.exhausted() ? Exhausted : Bar, tip);
        // The ceiling shows as a thick tick across the slot and is left out when it is zero.
        if (p.maxLicences > 0)
            svg.line(xOf(d), yOf(p.maxLicences), xOf(d) + slot, yOf(p.maxLicences), Ink, 2);
    }
    return svg.svg();
}

} // namespace seatwatch
