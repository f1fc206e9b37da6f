#pragma once
// How the main window tells of failed samples: every failed sample is boxed, except while
// monitoring, where a failure that goes on is boxed once and then only kept in the detail box
// ("Last sample failed at 10:20: ..."), until a sample succeeds again.
#include "util/ProcessRunner.h"

#include <QString>
#include <QTime>

namespace seatwatch {

class SampleFailureNotice {
public:
    // After a collector run; automatic: started by the monitoring countdown. True when the
    // failure's box is to be shown now.
    bool collectorEnded(const RunResult &run, const QString &reason, bool automatic, const QTime &now);

    // This sample's boxes are held back: a failure already boxed goes on.
    bool quiet() const { return m_quiet; }

    // The last sample's failure for the detail box; empty once a sample succeeded.
    const QString &text() const { return m_text; }

private:
    bool m_shown = false; // a failure's box was shown; none succeeded since
    bool m_quiet = false;
    QString m_text;
};

} // namespace seatwatch
