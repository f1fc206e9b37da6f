#include "app/MainBoxes.h"

#include "data/LicFileReader.h"
#include "ui/ErrorBox.h"

namespace seatwatch {

QString collectorEndingText(const RunResult &run)
{
    if (run.outcome == RunResult::Outcome::Crashed)
        return QStringLiteral("the collector crashed or was ended");
    return QStringLiteral("the collector ended with exit code ") + QString::number(run.exitCode);
}

void showCollectorFailure(MessageSink &sink, const RunResult &run, const QString &reason)
{
    if (run.succeeded() || run.outcome == RunResult::Outcome::Stopped)
        return;
    if (run.outcome != RunResult::Outcome::FailedToStart) {
        sink.show(QStringLiteral("The sample failed: ") + collectorEndingText(run) + QStringLiteral(".\r\n")
                      + (reason.isEmpty() ? QStringLiteral("It gave no reason.") : reason),
                  QStringLiteral("Sample failed"), BoxIcon::Critical);
        return;
    }
    sink.show(QStringLiteral("ERROR: ") + run.errorString + QStringLiteral("\r\n") + QStringLiteral("Could not execute --> ")
                  + ProcessRunner::displayCommandLine(run.program, run.arguments),
              QStringLiteral("Seatwatch"), BoxIcon::Critical);
}

void showChartOutcome(MessageSink &sink, const ChartOutcome &outcome)
{
    switch (outcome.result) {
    case ChartResult::NoFile:
        if (outcome.badFileName)
            sink.show(QStringLiteral("Error determining file exist --> ") + outcome.fileName + QStringLiteral("::")
                          + QStringLiteral("Bad file name or number"),
                      QStringLiteral("Seatwatch"), BoxIcon::Critical);
        sink.show(QStringLiteral("No current data found: ") + outcome.fileName,
                  QStringLiteral("No Current Data file found"), BoxIcon::Exclamation);
        break;
    case ChartResult::NoSamples:
        sink.show(outcome.fileName + QStringLiteral(" holds no samples"), QStringLiteral("No samples"),
                  BoxIcon::Exclamation);
        break;
    case ChartResult::Charted:
        if (outcome.shortLines > 0)
            sink.show(outcome.fileName + QStringLiteral(": ") + QString::number(outcome.shortLines)
                          + (outcome.shortLines == 1 ? QStringLiteral(" line lacks fields and is")
                                                     : QStringLiteral(" lines lack fields and are"))
                          + QStringLiteral(" charted as 0 in use; the first is line ")
                          + QString::number(outcome.firstShortLine) + QLatin1Char('.'),
                      QStringLiteral("Incomplete samples"), BoxIcon::Exclamation);
        break;
    case ChartResult::LoadFailed:
        showError(sink, outcome.error, loadFailureMessage(outcome.fileName));
        break;
    case ChartResult::ChartFailed:
        showError(sink, outcome.error, QStringLiteral("Could not Load Chart:loadChart()"));
        break;
    default:
        break;
    }
}

void showDbFailure(MessageSink &sink, const DbResult &result)
{
    switch (result.failed) {
    case DbResult::Failed::Nothing:
        break;
    case DbResult::Failed::Connect:
        sink.show(QStringLiteral("Could not connect to Database\r\n") + result.path + QStringLiteral("\r\n"),
                  QStringLiteral("Error Connecting to Database.."), BoxIcon::Critical);
        break;
    case DbResult::Failed::Execute:
        sink.show(QStringLiteral("Error:") + result.description + QStringLiteral("\r\nCould not execute SQL:tExecuteSQL()"),
                  QStringLiteral("Error..."), BoxIcon::Critical);
        break;
    }
}

} // namespace seatwatch
