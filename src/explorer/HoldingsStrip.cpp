/*
 * Draws one user's holdings as bars on a time line that runs from the first day's midnight to the
 * midnight after the last day. setHoldings stores the data, shows the strip only for a non-empty
 * user and repaints. caption, barRect and timeLabels derive everything from those stored values
 * and the current width, so callers read the same geometry that paintEvent draws.
 */
#include "explorer/HoldingsStrip.h"

#include "chart/CalendarAxis.h"
#include "chart/ChartPainter.h"
#include "explorer/DateField.h"

#include <QPainter>

namespace seatwatch {

namespace {

constexpr int Margin = 4;
constexpr int BarHeight = 18;

} // namespace

HoldingsStrip::HoldingsStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("holdingsStrip"));
    // Stays hidden until setHoldings is given a user.
    setVisible(false);
}

void HoldingsStrip::setHoldings(const QString &user, const QDate &from, const QDate &to,
                                const QVector<HoldingInterval> &holdings)
{
    m_user = user;
    // The archive's times are the server's wall clock carried as UTC: the range's ends likewise.
    m_start = QDateTime(from, QTime(0, 0), Qt::UTC);
    // The end is the midnight after `to`, so the last day is covered whole; the caption takes that
    // day back off to name the range.
    m_end = QDateTime(to.addDays(1), QTime(0, 0), Qt::UTC);
    m_holdings = holdings;
    setVisible(!user.isEmpty());
    update();
}

QString HoldingsStrip::caption() const
{
    qint64 secs = 0;
    for (const HoldingInterval &h : m_holdings)
        secs += h.start.secsTo(h.end);
    return tr("%1 held a licence %2 time(s), %3 h, from %4 to %5")
        .arg(m_user)
        .arg(m_holdings.size())
        .arg(QString::number(secs / 3600.0, 'f', 1), DateField::format(m_start.date()),
             DateField::format(m_end.date().addDays(-1)));
}

QSize HoldingsStrip::sizeHint() const
{
    // The caption, the bars and the labels under them (CalendarAxis puts them 5 px below).
    return {400, 2 * fontMetrics().height() + BarHeight + 4 * Margin + 5};
}

QRect HoldingsStrip::timeLine() const
{
    return QRect(Margin, fontMetrics().height() + 2 * Margin, width() - 2 * Margin, BarHeight);
}

QRect HoldingsStrip::barRect(const HoldingInterval &holding) const
{
    const QRect line = timeLine();
    const double span = double(m_start.secsTo(m_end));
    // A zero or negative span gives an empty rectangle, so nothing is drawn.
    if (span <= 0)
        return {};
    auto x = [&](const QDateTime &t) {
        // Times are clamped to the range, so a holding that began before the first day starts at
        // the left edge.
        return line.left() + int(line.width() * qBound(0.0, m_start.secsTo(t) / span, 1.0));
    };
    const int left = x(holding.start);
    // Kept at least 1 px wide so that a stretch of a few seconds still shows.
    return QRect(left, line.top(), std::max(1, x(holding.end) - left), line.height());
}

QVector<TimeTickMark> HoldingsStrip::timeLabels() const
{
    if (!m_start.isValid() || m_start >= m_end)
        return {};
    return layOutCalendarAxis(m_start, m_end, timeLine(), fontMetrics());
}

void HoldingsStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    // Painted in order: the axis, then the caption, the frame and finally the bars on top.
    paintTimeAxis(p, timeLabels(), timeLine());
    p.setPen(palette().windowText().color());
    p.drawText(QRect(Margin, Margin, width() - 2 * Margin, fontMetrics().height()), Qt::AlignLeft, caption());
    p.drawRect(timeLine().adjusted(0, 0, -1, -1));
    for (const HoldingInterval &h : m_holdings)
        p.fillRect(barRect(h), palette().highlight());
}

} // namespace seatwatch
