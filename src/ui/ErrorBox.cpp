/*
 * Shows an error the core returned as its framed report in a critical box, and does nothing when
 * error.isError() is false.
 */
#include "ui/ErrorBox.h"

#include "util/ErrorReport.h"

namespace seatwatch {

void showError(MessageSink &sink, const ErrorInfo &error, const QString &message)
{
    if (!error.isError())
        return;
    sink.show(buildErrorReport(error, message), QStringLiteral("Error..."), BoxIcon::Critical);
}

} // namespace seatwatch
