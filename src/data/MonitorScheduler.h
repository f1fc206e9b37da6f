#pragma once
// The arithmetic of automatic monitoring: the countdown of minutes to the next sample, the
// phase of the blinking status light, and the number of sampling periods in twelve hours.
// Pure state, no timers: the main window's timer handlers drive it and act on its answers.
#include <QString>

namespace seatwatch {

class MonitorScheduler {
public:
    static constexpr int BlinkIntervalMs = 100;
    static constexpr int BlinkWrap = 10000;

    // Periods of `minutes` in twelve hours, rounded half to even (7 -> 103, 50 -> 14).
    static qint16 timeIncFor(int minutes);
    // One "minute" of the countdown: 60 s, or 6 s while debugging.
    static int countdownIntervalMs(bool debug) { return 60 * (debug ? 100 : 1000); }

    // Monitoring switched on with a period of n minutes: the countdown starts afresh at n.
    void start(int n) { m_minutesLeft = qint16(n); }

    // One countdown tick; true when a sample is due now. After the sample the caller reloads.
    bool countdownStep();
    void reload(int n) { m_minutesLeft = qint16(n); }

    // One blink tick; true when the light is lit (one tick in five, twice at the wrap).
    bool blinkStep();

    qint16 minutesLeft() const { return m_minutesLeft; }
    qint32 blinkCount() const { return m_blinkCount; }
    void setBlinkCount(qint32 count) { m_blinkCount = count; }
    QString timeLeftText() const;

private:
    qint16 m_minutesLeft = 0;
    qint32 m_blinkCount = 0;
};

} // namespace seatwatch
