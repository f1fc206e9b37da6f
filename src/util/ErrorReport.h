#pragma once
// The text of the framed error report box shown by every error handler of the program.
// Pure: the window layer shows it (ui/ErrorBox.h).
#include "util/ErrorInfo.h"

namespace seatwatch {

// Eight lines joined by CR LF: frame, number and source, description, the caller's message,
// and the bug-report address. Multi-line messages continue unframed, as callers write them.
QString buildErrorReport(const ErrorInfo &error, const QString &message);

} // namespace seatwatch
