#pragma once
// What the main window says in message boxes about the failures the core returns: a collector
// that could not be started, a day file that is missing, unreadable or refused by the chart.
// The texts are the program's own, kept word for word.
#include "data/CollectionCycle.h"
#include "db/zenDatabase.h"
#include "ui/MessageSink.h"

namespace seatwatch {

// How a run that failed ended, when the collector gave no reason of its own.
QString collectorEndingText(const RunResult &run);

// Nothing for a run that succeeded or was stopped by us; "ERROR: <reason>" / "Could not execute
// --> <command line>" for one that could not be started; otherwise "The sample failed: ..." with
// how it ended and reason, the collector's own words (empty: it gave none).
void showCollectorFailure(MessageSink &sink, const RunResult &run, const QString &reason);

// Nothing for a charted file; otherwise the box (or, for a malformed name, two) that says why not.
void showChartOutcome(MessageSink &sink, const ChartOutcome &outcome);

// Nothing when the database step worked; otherwise "Could not connect to Database" with the
// path, or "Error:<description>" / "Could not execute SQL:tExecuteSQL()".
void showDbFailure(MessageSink &sink, const DbResult &result);

} // namespace seatwatch
