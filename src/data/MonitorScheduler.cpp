/*
 * Steps the monitoring countdown and the blink counter kept in the object; the timer handlers call
 * the steps and act on what they return.
 */
#include "data/MonitorScheduler.h"

#include <cmath>

namespace seatwatch {

qint16 MonitorScheduler::timeIncFor(int minutes)
{
    // For example, 7 minutes gives 60 / 7 × 12 = 102.86, which rounds to 103.
    return static_cast<qint16>(std::nearbyint(60.0 / minutes * 12.0)); // ties to even
}

bool MonitorScheduler::countdownStep()
{
    if (m_minutesLeft > 0)
        --m_minutesLeft;
    return m_minutesLeft == 0;
}

bool MonitorScheduler::blinkStep()
{
    ++m_blinkCount;
    if (m_blinkCount > BlinkWrap)
        m_blinkCount = 0;
    return m_blinkCount % 5 == 0;
}

QString MonitorScheduler::timeLeftText() const
{
    return QStringLiteral("Time Left: ") + QString::number(m_minutesLeft);
}

} // namespace seatwatch
