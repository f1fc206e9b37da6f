#pragma once
// Shows the framed error report (util/ErrorReport.h) for an error the core returned.
#include "ui/MessageSink.h"
#include "util/ErrorInfo.h"

namespace seatwatch {

// Titled "Error..." with the critical icon; nothing when error.number is 0.
void showError(MessageSink &sink, const ErrorInfo &error, const QString &message);

} // namespace seatwatch
