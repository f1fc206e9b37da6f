#pragma once
// What the main window says in message boxes about the failures the core returns: a collector
// that could not be started, a day file that is missing, unreadable or refused by the chart.
// The texts are the program's own, kept word for word.
#include "data/CollectionCycle.h"
#include "db/zenDatabase.h"
#include "ui/MessageSink.h"

namespace seatwatch {

// Nothing for a collector that ran; "ERROR: <reason>" / "Could not execute --> <command line>"
// for one that could not be started.
void showCollectorFailure(MessageSink &sink, const RunResult &run);

// Nothing for a charted file; otherwise the box (or, for a malformed name, two) that says why not.
void showChartOutcome(MessageSink &sink, const ChartOutcome &outcome);

// Nothing when the database step worked; otherwise "Could not connect to Database" with the
// path, or "Error:<description>" / "Could not execute SQL:tExecuteSQL()".
void showDbFailure(MessageSink &sink, const DbResult &result);

} // namespace seatwatch
