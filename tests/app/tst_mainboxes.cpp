// What the main window says for each failure the core returns: the exact texts, titles and icons.
#include "RecordingMessageSink.h"
#include "app/MainBoxes.h"
#include "data/LicFileReader.h"
#include "util/ErrorReport.h"

#include <QTest>

using namespace seatwatch;


// Checks the boxes the main window shows for each run and chart outcome. It passes hand-built
// RunResult and ChartOutcome values to showSampleOutcome and showChartOutcome with a
// RecordingMessageSink, then compares each recorded box's text, title and icon. A collector that
// failed to start is reported with its error, its program and its arguments. A collector that ran
// leaves any box to the chart outcome. The data-driven case lists every box text and title per
// chart result in showing order, so an extra, missing or reordered box fails.
class TestMainBoxes : public QObject {
    Q_OBJECT
private slots:
    void collectorThatCouldNotStart();
    void collectorThatRanLeavesTheChartsBoxes();
    void chartOutcomes_data();
    void chartOutcomes();
};

// The argument holding a space comes back wrapped in quotes, while the program path, which also
// holds a space, does not. The text is "ERROR: " plus the error, the command line, a blank line
// and the setup hint, all separated by CRLF.
void TestMainBoxes::collectorThatCouldNotStart()
{
    RecordingMessageSink sink;
    RunResult run;
    run.outcome = RunResult::Outcome::FailedToStart;
    run.program = QStringLiteral("/opt/seat watch/getLicData");
    run.arguments = QStringList{QStringLiteral("two words")};
    run.errorString = QStringLiteral("execve: No such file or directory");
    ChartOutcome charted;
    charted.fileName = QStringLiteral("/p/data/curData12_5.txt");
    // The error string goes in twice, inside the run and as the second argument; with
    // FailedToStart, the chart outcome adds no second box even though it names a file.
    showSampleOutcome(sink, run, run.errorString, charted);
    QCOMPARE(sink.boxes.size(), 1);
    QCOMPARE(sink.boxes[0].text, QStringLiteral("ERROR: execve: No such file or directory\r\n"
                                                "Could not execute --> /opt/seat watch/getLicData \"two words\"\r\n\r\n"
                                                "The collector must stand in Seatwatch's own folder and be allowed to "
                                                "run. See \"Setting up the collector\" in the user guide (Help > Content)."));
    QCOMPARE(sink.boxes[0].title, QStringLiteral("Seatwatch"));
    QCOMPARE(sink.boxes[0].icon, BoxIcon::Critical);
}

void TestMainBoxes::collectorThatRanLeavesTheChartsBoxes()
{
    RecordingMessageSink sink;
    ChartOutcome outcome;
    // A default RunResult with an empty error and a default ChartOutcome produce no box at all.
    showSampleOutcome(sink, RunResult(), QString(), outcome);
    QVERIFY(sink.boxes.isEmpty());
    // NoSamples reports only the file name followed by " holds no samples"; the run adds nothing
    // because it is default-constructed.
    outcome.result = ChartResult::NoSamples;
    outcome.fileName = QStringLiteral("/p/data/curData12_5.txt");
    showSampleOutcome(sink, RunResult(), QString(), outcome);
    QCOMPARE(sink.boxes.size(), 1);
    QCOMPARE(sink.boxes[0].text, QStringLiteral("/p/data/curData12_5.txt holds no samples"));
}

void TestMainBoxes::chartOutcomes_data()
{
    QTest::addColumn<ChartOutcome>("outcome");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("titles");
    const QString file = QStringLiteral("/p/data/curData12_5.txt");
    // Both ErrorInfo values carry the same title as the collector box, yet the rows below expect
    // "Error..." for their boxes, so the box title does not come from the ErrorInfo.
    const ErrorInfo mismatch{errnum::TypeMismatch, QStringLiteral("Seatwatch"), QStringLiteral("Type mismatch")};
    const ErrorInfo refused{errnum::InvalidProcedureCall, QStringLiteral("Seatwatch"), QStringLiteral("Chart refused to set a value")};
    QTest::newRow("charted") << ChartOutcome{ChartResult::Charted, file, false, {}} << QStringList() << QStringList();
    QTest::newRow("no file") << ChartOutcome{ChartResult::NoFile, file, false, {}}
                             << QStringList{"No current data found: " + file} << QStringList{"No Current Data file found"};
    // With the third field true, a box about the bad file name comes before the usual no-data box,
    // so two texts and two titles are expected in that order.
    QTest::newRow("malformed name") << ChartOutcome{ChartResult::NoFile, "/p/a", true, {}}
                                    << QStringList{"Error determining file exist --> /p/a::Bad file name or number",
                                                   "No current data found: /p/a"}
                                    << QStringList{"Seatwatch", "No Current Data file found"};
    // The expected texts are built with buildErrorReport and loadFailureMessage themselves, so
    // these rows check which report and message each result gets, not the report's wording.
    QTest::newRow("load failed") << ChartOutcome{ChartResult::LoadFailed, file, false, mismatch}
                                 << QStringList{buildErrorReport(mismatch, loadFailureMessage(file))}
                                 << QStringList{"Error..."};
    QTest::newRow("chart failed") << ChartOutcome{ChartResult::ChartFailed, file, false, refused}
                                  << QStringList{buildErrorReport(refused, "Could not Load Chart:loadChart()")}
                                  << QStringList{"Error..."};
}

void TestMainBoxes::chartOutcomes()
{
    QFETCH(ChartOutcome, outcome);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, titles);
    RecordingMessageSink sink;
    showChartOutcome(sink, outcome);
    QStringList shownTexts, shownTitles;
    // Texts and titles are gathered in showing order into parallel lists, so an empty expected
    // list means no box may appear.
    for (const RecordedBox &box : sink.boxes) {
        shownTexts << box.text;
        shownTitles << box.title;
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownTitles, titles);
}

QTEST_GUILESS_MAIN(TestMainBoxes)
#include "tst_mainboxes.moc"
