#pragma once
// The framed error report box shown by every error handler of the program.
// buildErrorReport is pure; showError shows the result through a MessageSink.
#include "util/ErrorInfo.h"
#include "util/MessageSink.h"

namespace seatwatch {

// Eight lines joined by CR LF: frame, number and source, description, the caller's message,
// and the bug-report address. Multi-line messages continue unframed, as callers write them.
QString buildErrorReport(const ErrorInfo &error, const QString &message);

// Shows the report titled "Error..." with the critical icon; nothing when error.number is 0.
void showError(MessageSink &sink, const ErrorInfo &error, const QString &message);

} // namespace seatwatch
