#pragma once
// What the main window says in message boxes about the failures the core returns: a collector
// that could not be started or failed, a day file that is missing, unreadable or refused by the
// chart. The texts are the program's own, kept word for word; after a failed sample one box
// tells what failed, what the chart then shows and what to do.
#include "data/CollectionCycle.h"
#include "db/zenDatabase.h"
#include "ui/MessageSink.h"

namespace seatwatch {

// How a run that failed ended, when the collector gave no reason of its own.
QString collectorEndingText(const RunResult &run);

// True when the collector stored the sample but then failed at the archive, the alert or the
// metrics file (exit codes 6, 7, 8).
bool sampleStoredDespite(const RunResult &run);

// After a sample: for a run that succeeded or was stopped by us, the chart outcome's boxes.
// Otherwise one box: "ERROR: <reason>" / "Could not execute --> <command line>" for a collector
// that could not be started; "The sample was stored, but ..." for a sample stored despite a
// later failure; otherwise "The sample failed: ..." with how it ended and reason, the
// collector's own words (empty: it gave none). Then what the chart outcome would have boxed
// ("No current data found: ..."), and last what to do, after the user guide's table of errors.
void showSampleOutcome(MessageSink &sink, const RunResult &run, const QString &reason, const ChartOutcome &outcome);

// Nothing for a charted file; otherwise the box (or, for a malformed name, two) that says why not.
void showChartOutcome(MessageSink &sink, const ChartOutcome &outcome);

// Nothing when the database step worked; otherwise "Could not connect to Database" with the
// path, or "Error:<description>" / "Could not execute SQL:tExecuteSQL()".
void showDbFailure(MessageSink &sink, const DbResult &result);

} // namespace seatwatch
