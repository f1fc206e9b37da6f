#pragma once
// The legend pane of a chart: where it goes at the right of the drawing area, how many entries
// stand side by side and on how many lines, which of them the scroll position shows, the
// scroll track and its thumb, and which entry lies under a point. Pure geometry; cannot fail.
#include <QFontMetrics>
#include <QRect>

namespace seatwatch {

class ChartLegend {
public:
    QRect legend;                  // the whole pane; empty when the legend is hidden
    QRect legendTrack;             // scroll track; empty when every entry fits
    int legendColumns = 1;
    int legendLineHeight = 0;
    int legendEntryWidth = 0;
    bool legendElides = false;     // some label is wider than an entry
    int legendLines = 0;           // lines needed for all entries
    int legendVisibleLines = 0;
    int legendTopLine = 0;         // clamped copy of the view's scroll position

    int legendEntries = 0;         // entries laid out; 0 when the legend is hidden

    int maxLegendTopLine() const { return qMax(0, legendLines - legendVisibleLines); }
    // Rectangle of the entry for a series, empty while it is scrolled out of the pane.
    QRect legendEntryRect(int column) const;
    QRect legendThumb() const;
    int legendSeriesAt(QPoint p) const; // 1-based series, 0 for none

protected:
    // Entries (0 hides the pane) whose widest text is widest pixels, scrolled to topLine;
    // the pane takes its width from the right of area.
    void placeLegend(int entries, int widest, const QFontMetrics &fm, int topLine, QRect &area);
};

} // namespace seatwatch
