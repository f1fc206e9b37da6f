#pragma once
// The colours of every chart the program draws, the main window's and the explorer's: one
// background, grid and axis text, one colour per series, one ceiling colour and one red that
// means "all in use" and nothing else. Plain values; cannot fail.
#include <QColor>

namespace seatwatch {

namespace chartcolor {
QColor background();
QColor grid();     // value and time grid lines behind the bars
QColor zeroLine(); // the base the bars stand on
QColor axisText();
QColor ceiling();  // the licence ceiling's line and its "Max N"
QColor timeBreak();
QColor legendText();
QColor legendFrame();
QColor legendHover();
QColor track();    // the legend's scroll track and its thumb
QColor thumb();
} // namespace chartcolor

// Ten distinct colours, none of them near the red of the exhausted marks; series next to each
// other never share one.
QColor seriesColor(int column);
// A bar under the mouse: its own colour, darker.
QColor hoverColor(const QColor &color);
// The red of the exhausted marks, the one colour that says "all in use".
QColor exhaustedColor();

} // namespace seatwatch
