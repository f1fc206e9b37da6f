/*
 * Decides, after each collector run, the failure line for the detail box and whether that
 * failure's box is shown now.
 */
#include "app/SampleFailureNotice.h"

#include "app/MainBoxes.h"

namespace seatwatch {

bool SampleFailureNotice::collectorEnded(const RunResult &run, const QString &reason, bool automatic, const QTime &now)
{
    m_quiet = false;
    if (run.succeeded()) {
        m_text.clear();
        m_shown = false;
        return false;
    }
    const QString why = reason.isEmpty() ? collectorEndingText(run) : reason;
    const QString at = now.toString(QStringLiteral("HH:mm"));
    m_text = sampleStoredDespite(run)
        ? QStringLiteral("Last sample at ") + at + QStringLiteral(" was stored, but: ") + why
        : QStringLiteral("Last sample failed at ") + at + QStringLiteral(": ") + why;
    // Held back only for countdown samples once a failure was boxed; a failed button sample always
    // returns true here.
    m_quiet = automatic && m_shown;
    if (m_quiet)
        return false;
    m_shown = true;
    return true;
}

} // namespace seatwatch
