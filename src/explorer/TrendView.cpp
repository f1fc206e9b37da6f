/*
 * Paints the trend of the daily peaks under the capacity answer and the forecast sentence.
 * setTrend stores the PeakTrend, rewrites the forecast sentence and schedules a repaint, and
 * everything drawn is derived from that stored trend. The plot sits below the forecast label and a
 * legend row; its time axis runs from midnight of the first daily peak to midnight after
 * lastShownDay, and its value axis from zero to a little above the largest figure. pointAt is the
 * one mapping from a day and value to pixels, used by painting; hoverText inverts its horizontal
 * part to find the day under the pointer.
 */
#include "explorer/TrendView.h"

#include "explorer/AnswerLabel.h"
#include "archive/ArchiveTypes.h"
#include "chart/CalendarAxis.h"
#include "chart/ChartPainter.h"
#include "chart/ChartPalette.h"
#include "data/ValueAxis.h"
#include "explorer/ExplorerChart.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace seatwatch {

namespace {

// LeftMargin leaves room for the value axis labels and also sets where the legend starts, so the
// legend lines up with the plot's left edge.
constexpr int LeftMargin = 48;
constexpr int RightMargin = 16;
// The legend swatch's width, and the legend row's minimum height in both plotRect and paintLegend.
constexpr int Swatch = 18;

// The legend and the lines take the same palette entries, so each legend swatch matches what it
// names.
QColor peakColor() { return seriesColor(1); }
QColor p95Color() { return seriesColor(2); }
QColor trendColor() { return seriesColor(3); }

} // namespace

TrendView::TrendView(QWidget *parent) : QWidget(parent), m_answer(newAnswerLabel(QStringLiteral("trendAnswer"), this)), m_forecast(new QLabel(this))
{
    setObjectName(QStringLiteral("trendView"));
    m_forecast->setObjectName(QStringLiteral("lblForecast"));
    m_forecast->setWordWrap(true);
    m_forecast->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_answer);
    layout->addWidget(m_forecast);
    layout->addStretch(1); // the picture is painted below the sentence
    // With no trend set yet this gives "No daily peaks to draw a trend from.", so the label is
    // never blank.
    m_forecast->setText(forecastText());
}

void TrendView::setCapacityAnswer(const CapacityAnswer &answer)
{
    showAnswer(m_answer, answer);
}

void TrendView::setTrend(const PeakTrend &trend)
{
    m_trend = trend;
    m_forecast->setText(forecastText());
    update();
}

// "Daily peak trend +0.50 licences a day: reaches the ceiling of 40 on 2026-03-12."
QString TrendView::forecastText() const
{
    if (m_trend.days().isEmpty())
        return QStringLiteral("No daily peaks to draw a trend from.");
    QString note = m_trend.note();
    // Without a fitted line only the note is shown, capitalised and closed with a full stop; with
    // one, a slope of 0.5 reads "+0.50", while a negative slope gets its minus sign from the
    // number itself.
    if (!m_trend.hasTrend()) {
        note[0] = note[0].toUpper();
        return note + QLatin1Char('.');
    }
    return QStringLiteral("Daily peak trend %1%2 licences a day: %3.")
        .arg(m_trend.slopePerDay() >= 0 ? QStringLiteral("+") : QString())
        .arg(m_trend.slopePerDay(), 0, 'f', 2)
        .arg(note);
}

QDate TrendView::lastShownDay() const
{
    if (m_trend.days().isEmpty())
        return {};
    const QDate last = m_trend.days().last().day;
    if (!m_trend.hasTrend())
        return last;
    // With a line the axis runs to the day it reaches the ceiling, or PeakTrend::ForecastMonths
    // after the last daily peak when it never does.
    return m_trend.reachesCeiling().value_or(last.addMonths(PeakTrend::ForecastMonths));
}

// Both ends are midnights, the end being the one after lastShownDay, so the last day gets a full
// day's width; every caller checks days() is not empty before this, as first() needs it.
QDateTime TrendView::axisStart() const { return naiveTime(m_trend.days().first().day, QTime(0, 0)); }
QDateTime TrendView::axisEnd() const { return naiveTime(lastShownDay().addDays(1), QTime(0, 0)); }

QRect TrendView::plotRect() const
{
    const QFontMetrics fm(font());
    // The legend row starts 6 px under the forecast label and the plot 10 px under the legend row;
    // a text line plus 12 px is kept below for the time axis. With the label's bottom at 40 and a
    // 16 px font the plot's top is 40+6+18+10 = 74.
    const int legendTop = m_forecast->geometry().bottom() + 6;
    return QRect(QPoint(0, 0), size())
        .adjusted(LeftMargin, legendTop + std::max(fm.height(), Swatch) + 10, -RightMargin, -(fm.height() + 12));
}

// Room for the highest peak, the ceiling and the line's end, and a tenth over that so the
// ceiling stays clear of the plot's top edge.
ValueAxis TrendView::valueAxis() const
{
    // Starting at 1 keeps the axis from collapsing on all-zero data; each day's own ceiling counts
    // too, since DailyPeak carries one per day.
    int top = std::max(1, m_trend.ceiling());
    for (const DailyPeak &d : m_trend.days())
        top = std::max({top, d.peak, d.ceiling});
    if (m_trend.hasTrend() && !m_trend.days().isEmpty())
        top = std::max({top, int(std::ceil(m_trend.trendAt(m_trend.days().first().day))),
                        int(std::ceil(m_trend.trendAt(lastShownDay())))});
    // Example: a top of 40 gives an axis to 44; a top of 5 still gets at least 1 over it, so 6.
    return ValueAxis::fit(0, top + std::max(1, top / 10), ValueAxis::maxTicksFor(plotRect().height()), true);
}

QPointF TrendView::pointAt(const QDate &day, double value) const
{
    const QRect plot = plotRect();
    // No days means no time span to divide by.
    if (m_trend.days().isEmpty())
        return plot.bottomLeft();
    const double span = double(axisStart().secsTo(axisEnd()));
    // Each value stands at noon, the middle of its day's slot: on a 30-day axis the first day
    // lands 0.5/30 of the width from the left.
    const double x = plot.left() + plot.width() * (axisStart().secsTo(naiveTime(day, QTime(12, 0))) / span);
    const ValueAxis axis = valueAxis();
    const double frac = (value - axis.min) / (axis.max - axis.min);
    // bottom()+1 is top+height, so a value at axis.min lands on the plot's bottom edge and one at
    // axis.max on its top.
    return QPointF(x, plot.bottom() + 1 - frac * plot.height());
}

QString TrendView::hoverText(const QPoint &pos) const
{
    const QRect plot = plotRect();
    if (m_trend.days().isEmpty() || !plot.contains(pos) || plot.width() <= 0)
        return {};
    const double span = double(axisStart().secsTo(axisEnd()));
    // The inverse of pointAt's x: the pixel offset is scaled to seconds and cut to whole days. On
    // a 600 px plot spanning 30 days, an offset of 310 px is 15.5 days, so the 16th day from the
    // start.
    const QDate day = axisStart().date().addDays(qint64((pos.x() - plot.left()) * span / plot.width()) / SecsPerDay);
    const auto found = std::find_if(m_trend.days().cbegin(), m_trend.days().cend(),
                                    [&day](const DailyPeak &d) { return d.day == day; });
    QStringList parts;
    // Days with no daily peak (gaps, or the forecast stretch) fall back to the trend's ceiling and
    // show only the trend and the ceiling.
    int ceiling = m_trend.ceiling();
    if (found != m_trend.days().cend()) {
        parts << QStringLiteral("daily peak %1").arg(found->peak) << QStringLiteral("7-day P95 %1").arg(found->p95Window);
        ceiling = found->ceiling;
    }
    if (m_trend.hasTrend())
        parts << QStringLiteral("trend %1").arg(m_trend.trendAt(day), 0, 'f', 1);
    parts << QStringLiteral("ceiling %1").arg(ceiling);
    // The C locale keeps weekday names the same whatever the system's language.
    return QStringLiteral("%1: %2").arg(QLocale::c().toString(day, QStringLiteral("ddd MM-dd-yyyy")),
                                        parts.join(QStringLiteral(", ")));
}

bool TrendView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = hoverText(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Every tool-tip event is handled here, so QWidget::event never handles it as well.
        return true;
    }
    return QWidget::event(event);
}

QSize TrendView::sizeHint() const { return QSize(720, 320); }
QSize TrendView::minimumSizeHint() const { return QSize(360, 200); }

void TrendView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), chartcolor::background());
    const QRect plot = plotRect();
    // Without data or room only the background is painted.
    if (m_trend.days().isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;
    p.setFont(font());
    const ValueAxis axis = valueAxis();
    paintValueAxis(p, axis, plot);
    paintTimeAxis(p, layOutCalendarAxis(axisStart(), axisEnd(), plot, QFontMetrics(font())), plot);
    paintLegend(p, m_forecast->geometry().bottom() + 6);
    p.fillRect(QRect(plot.left(), axis.yFor(0, plot), plot.width(), 1), chartcolor::zeroLine());
    // The clip reaches 2 px above and 1 px right of and below the plot, so lines on its edges stay
    // whole while the trend's run beyond the axis is cut.
    p.setClipRect(plot.adjusted(0, -2, 1, 1));

    QPolygonF peaks, p95;
    for (const DailyPeak &d : m_trend.days()) {
        // The polylines join the days in the order of days(), so a gap between days is bridged by
        // one straight segment.
        peaks << pointAt(d.day, d.peak);
        p95 << pointAt(d.day, d.p95Window);
    }
    p.setPen(QPen(peakColor(), 1));
    p.drawPolyline(peaks);
    p.setPen(QPen(p95Color(), 2));
    p.drawPolyline(p95);
    if (m_trend.hasTrend()) {
        const QDate first = m_trend.days().first().day;
        p.setPen(QPen(trendColor(), 2));
        // The line joins the trend's values on the first and last shown days, reaching to the
        // crossing or the forecast end.
        p.drawLine(pointAt(first, m_trend.trendAt(first)), pointAt(lastShownDay(), m_trend.trendAt(lastShownDay())));
    }
    // The days' own peaks on top: the lines pass through them.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(peakColor(), 1));
    p.setBrush(peakColor());
    for (const QPointF &at : peaks)
        p.drawEllipse(at, 3, 3);
    p.setBrush(Qt::NoBrush);
    // The ceiling across the whole axis, dashed like the usage chart's: never read as data.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ExplorerChart::ceilingPen());
    // The dashed line uses the trend's single ceiling, not each day's own.
    const int y = axis.yFor(m_trend.ceiling(), plot);
    p.drawLine(plot.left(), y, plot.right(), y);
}

void TrendView::paintLegend(QPainter &p, int top) const
{
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), Swatch);
    const int mid = top + h / 2;
    int x = LeftMargin;
    // Each entry draws its swatch, then its label 4 px to the right, and moves x on by the swatch,
    // both gaps and the label: a 60 px label moves it 98 px.
    const auto entry = [&](const QString &label, auto drawSwatch) {
        drawSwatch(QRect(x, top, Swatch, h));
        p.setPen(chartcolor::legendText());
        const int w = fm.horizontalAdvance(label);
        p.drawText(QRect(x + Swatch + 4, top, w + 2, h), Qt::AlignLeft | Qt::AlignVCenter, label);
        x += Swatch + 4 + w + 16;
    };
    entry(QStringLiteral("Daily peak"), [&](QRect r) {
        p.setPen(Qt::NoPen);
        p.setBrush(peakColor());
        p.drawEllipse(QPointF(r.center().x(), mid), 3, 3);
        p.setBrush(Qt::NoBrush);
    });
    entry(QStringLiteral("P95 of 7 days"), [&](QRect r) {
        p.setPen(QPen(p95Color(), 2));
        p.drawLine(r.left(), mid, r.right(), mid);
    });
    // Present only when paintEvent draws a line too.
    if (m_trend.hasTrend())
        entry(QStringLiteral("Trend"), [&](QRect r) {
            p.setPen(QPen(trendColor(), 2));
            p.drawLine(r.left(), mid, r.right(), mid);
        });
    // The ceiling's entry names its value, such as "Max 40".
    entry(QStringLiteral("Max %1").arg(m_trend.ceiling()), [&](QRect r) {
        p.setPen(ExplorerChart::ceilingPen());
        p.drawLine(r.left(), mid, r.right(), mid);
    });
}

} // namespace seatwatch
