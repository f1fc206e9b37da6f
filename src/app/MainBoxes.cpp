/*
 * Turns the outcomes of a sample run, of charting a day file and of a database call into message
 * boxes shown through a MessageSink. chartOutcomeBoxes maps a ChartOutcome to zero, one or two
 * boxes; showChartOutcome shows them as they are, while showSampleOutcome, when the collector run
 * did not succeed, folds their texts into a single failure box and adds advice picked from the
 * collector's numbered reason. collectorEndingText and sampleStoredDespite describe a finished run
 * from its outcome and exit code.
 */
#include "app/MainBoxes.h"

#include "data/LicFileReader.h"
#include "ui/ErrorBox.h"
#include "util/ErrorReport.h"

#include <QRegularExpression>

namespace seatwatch {

namespace {

// One box's text, title and icon, gathered before anything is shown so that texts can be joined
// into one box.
struct Box {
    QString text;
    QString title;
    BoxIcon icon;
};

const QString kGuide = QStringLiteral("See \"When a sample fails\" in the user guide (Help > Content).");

// What to do about a collector's "error N: ..." reason, as the user guide's table says.
QString adviceFor(const QString &reason)
{
    static const QRegularExpression numbered(QStringLiteral("^error (\\d+):"));
    const QRegularExpressionMatch m = numbered.match(reason);
    QString advice;
    // A reason without the "error N:" prefix counts as 0 and, like any unlisted number, gets only
    // the pointer to the guide; for example "error 3: licence command not found" picks the PATH
    // advice of case 3.
    switch (m.hasMatch() ? m.captured(1).toInt() : 0) {
    case 2: advice = QStringLiteral("Correct the line of getLicData.conf that the reason names."); break;
    case 3:
        advice = reason.contains(QLatin1String(" not found"))
            ? QStringLiteral("Set command= in getLicData.conf to the licence command: its full path, or a name "
                             "found on the PATH.")
            : QStringLiteral("Check command= in getLicData.conf and run the licence command by hand; raise "
                             "timeout= for a slow server.");
        break;
    case 4: advice = QStringLiteral("Check host= and product= in getLicData.conf; run the licence command by hand and read its output."); break;
    case 5: advice = QStringLiteral("Check the disk space and the rights on the data folder."); break;
    case 6: advice = QStringLiteral("Check archive= in getLicData.conf and the database; the next sample catches the archive up."); break;
    case 7: advice = QStringLiteral("Run the alert_command of getLicData.conf by hand."); break;
    case 8: advice = QStringLiteral("Check metrics_file= in getLicData.conf and its folder."); break;
    default: break;
    }
    return advice.isEmpty() ? kGuide : advice + QLatin1Char(' ') + kGuide;
}

QString shortLinesText(const ChartOutcome &o)
{
    const QString file = o.fileName + QStringLiteral(": ");
    // keptLine 0 means no line kept an earlier row, so every short line is counted as 0 in use.
    if (o.keptLine == 0)
        return file + QString::number(o.shortLines)
            + (o.shortLines == 1 ? QStringLiteral(" line lacks fields and is") : QStringLiteral(" lines lack fields and are"))
            + QStringLiteral(" charted as 0 in use; the first is line ") + QString::number(o.firstShortLine)
            + QLatin1Char('.');
    // The reader keeps an earlier row for such a line: say so instead of claiming a 0.
    const QString kept = QStringLiteral("line %1 keeps, for the fields it lacks, the values its bar had before this file "
                                        "was read, and is charted as %2 in use")
                             .arg(o.keptLine)
                             .arg(o.keptInUse);
    if (o.shortLines == 1)
        return file + kept + QLatin1Char('.');
    return file + QString::number(o.shortLines) + QStringLiteral(" lines lack fields; the first is line ")
        + QString::number(o.firstShortLine) + QStringLiteral(". ") + kept.at(0).toUpper() + kept.mid(1)
        + QStringLiteral("; the others are charted as 0 in use.");
}

QList<Box> chartOutcomeBoxes(const ChartOutcome &outcome)
{
    switch (outcome.result) {
    case ChartResult::NoFile: {
        QList<Box> boxes;
        // A bad file name adds a critical box before the usual no-data box, so NoFile can show two
        // boxes.
        if (outcome.badFileName)
            boxes.append({QStringLiteral("Error determining file exist --> ") + outcome.fileName + QStringLiteral("::")
                              + QStringLiteral("Bad file name or number"),
                          QStringLiteral("Seatwatch"), BoxIcon::Critical});
        boxes.append({QStringLiteral("No current data found: ") + outcome.fileName,
                      QStringLiteral("No Current Data file found"), BoxIcon::Exclamation});
        return boxes;
    }
    case ChartResult::NoSamples:
        return {{outcome.fileName + QStringLiteral(" holds no samples"), QStringLiteral("No samples"), BoxIcon::Exclamation}};
    case ChartResult::Charted:
        if (outcome.shortLines > 0)
            return {{shortLinesText(outcome), QStringLiteral("Incomplete samples"), BoxIcon::Exclamation}};
        return {};
    case ChartResult::LoadFailed:
        // A failure without a recorded error shows nothing.
        if (!outcome.error.isError())
            return {};
        return {{buildErrorReport(outcome.error, loadFailureMessage(outcome.fileName)), QStringLiteral("Error..."),
                 BoxIcon::Critical}};
    case ChartResult::ChartFailed:
        if (!outcome.error.isError())
            return {};
        return {{buildErrorReport(outcome.error, QStringLiteral("Could not Load Chart:loadChart()")),
                 QStringLiteral("Error..."), BoxIcon::Critical}};
    default:
        return {};
    }
}

} // namespace

QString collectorEndingText(const RunResult &run)
{
    // Crashed covers a crash and an ended collector alike; every other outcome is told by its exit
    // code.
    if (run.outcome == RunResult::Outcome::Crashed)
        return QStringLiteral("the collector crashed or was ended");
    return QStringLiteral("the collector ended with exit code ") + QString::number(run.exitCode);
}

bool sampleStoredDespite(const RunResult &run)
{
    // The collector's codes for "sample stored, but the archive, the alert or the metrics
    // file failed": the day file has the sample, so the sample itself did not fail.
    return run.outcome == RunResult::Outcome::Finished && run.exitCode >= 6 && run.exitCode <= 8;
}

void showSampleOutcome(MessageSink &sink, const RunResult &run, const QString &reason, const ChartOutcome &outcome)
{
    // A successful or stopped run is not a sample failure, so only the chart's own boxes appear.
    if (run.succeeded() || run.outcome == RunResult::Outcome::Stopped) {
        showChartOutcome(sink, outcome);
        return;
    }
    // Used only in the stored and failed boxes; a run that failed to start reports its launch
    // error instead.
    const QString said = reason.isEmpty() ? QStringLiteral("It gave no reason.") : reason;
    Box failure;
    if (run.outcome == RunResult::Outcome::FailedToStart)
        failure = {QStringLiteral("ERROR: ") + run.errorString + QStringLiteral("\r\n") + QStringLiteral("Could not execute --> ")
                       + ProcessRunner::displayCommandLine(run.program, run.arguments),
                   QStringLiteral("Seatwatch"), BoxIcon::Critical};
    else if (sampleStoredDespite(run))
        failure = {QStringLiteral("The sample was stored, but ") + collectorEndingText(run) + QStringLiteral(".\r\n") + said,
                   QStringLiteral("Sample stored with a problem"), BoxIcon::Exclamation};
    else
        failure = {QStringLiteral("The sample failed: ") + collectorEndingText(run) + QStringLiteral(".\r\n") + said,
                   QStringLiteral("Sample failed"), BoxIcon::Critical};
    // What the chart shows after it belongs to the same story: one box, not a second after it.
    for (const Box &chart : chartOutcomeBoxes(outcome))
        failure.text += QStringLiteral("\r\n") + chart.text;
    // Only the chart boxes' texts are kept, their titles and icons giving way to the failure
    // box's. Then a start failure gets the setup hint and any other failure the advice for its
    // numbered reason, e.g. a reason "error 5: ..." points to disk space and folder rights.
    failure.text += QStringLiteral("\r\n\r\n")
        + (run.outcome == RunResult::Outcome::FailedToStart
               ? QStringLiteral("The collector must stand in Seatwatch's own folder and be allowed to run. See "
                                "\"Setting up the collector\" in the user guide (Help > Content).")
               : adviceFor(reason));
    sink.show(failure.text, failure.title, failure.icon);
}

void showChartOutcome(MessageSink &sink, const ChartOutcome &outcome)
{
    for (const Box &box : chartOutcomeBoxes(outcome))
        sink.show(box.text, box.title, box.icon);
}

void showDbFailure(MessageSink &sink, const DbResult &result)
{
    // Nothing shows no box; Connect names the database path and Execute gives the failure's
    // description.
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
