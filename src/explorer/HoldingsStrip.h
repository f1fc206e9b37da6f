#pragma once
// One user's holdings on the range's time line: a bar for each stretch the user held a licence,
// placed by its start and end between the first and the last day's midnight, the time labelled
// under it by the one label rule of every time axis (CalendarAxis), and a line above naming the
// user, the range and the hours. Data in through a setter only.
#include "archive/HoldingIntervals.h"
#include "chart/TimeAxisLayout.h"

#include <QWidget>

namespace seatwatch {

class HoldingsStrip : public QWidget {
    Q_OBJECT
public:
    explicit HoldingsStrip(QWidget *parent = nullptr);

    // Empty user: nothing chosen, the strip hides.
    void setHoldings(const QString &user, const QDate &from, const QDate &to, const QVector<HoldingInterval> &holdings);
    const QVector<HoldingInterval> &holdings() const { return m_holdings; }
    QString caption() const;
    // Where the bar of a stretch is drawn, in the strip's coordinates.
    QRect barRect(const HoldingInterval &holding) const;
    // The labelled ticks of the time line, as drawn under it.
    QVector<TimeTickMark> timeLabels() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect timeLine() const;

    QString m_user;
    QDateTime m_start;
    QDateTime m_end;
    QVector<HoldingInterval> m_holdings;
};

} // namespace seatwatch
