#pragma once
// Width of a chart label (legend entries, time-axis labels). Plain ASCII labels (all the usage
// chart makes) are summed from a per-character table, since shaping thousands of labels on
// every relayout costs far more than the painting; anything else is measured in full. Two
// pixels of slack cover kerning. Cannot fail.
#include <QFontMetrics>
#include <QString>

#include <array>

namespace seatwatch {

class LabelMeter {
public:
    explicit LabelMeter(const QFontMetrics &fm) : m_fm(fm) { m_advance.fill(-1); }
    int width(const QString &text)
    {
        int sum = 2;
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= m_advance.size())
                return m_fm.horizontalAdvance(text);
            if (m_advance[u] < 0)
                m_advance[u] = m_fm.horizontalAdvance(ch);
            sum += m_advance[u];
        }
        return sum;
    }

private:
    const QFontMetrics &m_fm;
    std::array<int, 128> m_advance;
};

} // namespace seatwatch
