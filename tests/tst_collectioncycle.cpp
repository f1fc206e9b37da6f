/*
 * Tests CollectionCycle::loadChart end to end with real shell-script collectors in a
 * TempProgramFolder, with message boxes captured by RecordingMessageSink and drawing captured by
 * RecordingChart. With an empty path the cycle runs the collector and then reads the day file
 * named after the date the clock lambda returns. With a path it reads that history file and never
 * starts the collector. Each test checks the Result, the boxes shown (text, title, icon), how
 * often the collector ran, what the chart drew and how often it was shown. Timers firing during
 * the collector's wait move the date, make a nested request or abort the cycle.
 */
#include "RecordingChart.h"
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"
#include "data/CollectionCycle.h"
#include "data/DayFile.h"
#include "util/ProcessRunner.h"

#include <QTest>
#include <QTimer>

using namespace seatwatch;

namespace {

// Everything one cycle needs, wired the way the main window wires it.
struct Rig {
    TempProgramFolder folder;
    RecordingMessageSink sink;
    RecordingChart chart;
    LicTable table = LicTable(73);
    ProcessRunner runner{sink};
    QDate today{2026, 12, 5};
    // Declared after every member it is given, so those are built before it. The lambda reads
    // today on each call, so assigning rig.today later, even during a run, changes the day file
    // used.
    CollectionCycle cycle{folder.path(), table, sink, chart, runner, [this] { return today; }};

    // The table starts in the state initGlobLicData gives it.
    // missingCollectorAndDayFileShowsBothBoxes compares against a table built the same way.
    Rig() { initGlobLicData(table, true); }
    QString dayFile() const { return dayFileName(folder.path(), today); }
    // Each collector run appends one "run" line to runs.txt, so the newline count is the run
    // count. A missing file means the collector never ran and counts as 0.
    int collectorRuns() const
    {
        QFile f(folder.file("runs.txt"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
};

// One data line, ending in CRLF as the collector scripts write it.
const QByteArray sampleLine = "12-05-2026;09:15;licsrv;8;6;2;anna bert carl\r\n";

} // namespace

class TestCollectionCycle : public QObject {
    Q_OBJECT
private slots:
    void collectorWritesDayFileThatIsCharted();
    void dayFileNameFollowsTheDate_data();
    void dayFileNameFollowsTheDate();
    void missingCollectorStillChartsEarlierDayFile();
    void missingCollectorAndDayFileShowsBothBoxes();
    void dateAfterTheCollectorEndedNamesTheFile();
    void historyFileNeverStartsCollector();
    void vanishedHistoryFileIsReported();
    void badFileLeavesChartAlone();
    void chartFailureIsReportedAndNotShown();
    void secondRequestDuringCollectionIsIgnored();
    void abortEndsCycleWithoutBoxesOrDrawing();
};

void TestCollectionCycle::collectorWritesDayFileThatIsCharted()
{
    Rig rig;
    // Relative path: proves the collector runs with the program's folder as its current directory.
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; printf '" + sampleLine.trimmed() + "\\r\\n' >> data/curData12_5.txt"));
    // Each run appends one line to the day file, so the first call charts one row and the second
    // charts two.
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Charted);
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Charted);
    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(rig.collectorRuns(), 2);
    QCOMPARE(rig.chart.draws.size(), 2);
    QCOMPARE(rig.chart.draws.last().size(), 2); // the whole day file is read each time
    QCOMPARE(rig.chart.draws.last()[1].ActiveUsers, QStringLiteral("anna bert carl"));
    QCOMPARE(rig.chart.shown, 2);
    // After charting, the cycle's table equals the rows last drawn.
    QCOMPARE(rig.table, rig.chart.draws.last());
}

void TestCollectionCycle::dayFileNameFollowsTheDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // Month and day are not zero-padded: 5 December gives curData12_5 and 10 November gives
    // curData11_10.
    QTest::newRow("5 December") << QDate(2026, 12, 5) << "curData12_5.txt";
    QTest::newRow("10 November") << QDate(2026, 11, 10) << "curData11_10.txt";
}

void TestCollectionCycle::dayFileNameFollowsTheDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    Rig rig;
    rig.today = date;
    // The collector "true" exits at once and writes nothing, so the day file is missing and only
    // the "no data" box appears.
    QVERIFY(rig.folder.writeCollector("true"));
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::NoFile);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].text,
             "No current data found: " + QDir::toNativeSeparators(rig.folder.file("data/" + name)));
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("No Current Data file found"));
    QCOMPARE(rig.sink.boxes[0].icon, BoxIcon::Exclamation);
    QVERIFY(rig.chart.draws.isEmpty());
    QCOMPARE(rig.chart.shown, 1); // shown anyway, with whatever it held
}

void TestCollectionCycle::missingCollectorStillChartsEarlierDayFile()
{
    Rig rig;
    // No collector is written, so starting it fails, but the day file already exists and is
    // charted.
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Charted);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(rig.sink.boxes[0].text.startsWith("ERROR: "));
    QVERIFY(rig.sink.boxes[0].text.contains("\r\nCould not execute --> "));
    QCOMPARE(rig.chart.draws.size(), 1);
}

void TestCollectionCycle::missingCollectorAndDayFileShowsBothBoxes()
{
    Rig rig;
    // With neither collector nor day file, the start failure box comes first and the missing-file
    // box second.
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::NoFile);
    QCOMPARE(rig.sink.boxes.size(), 2);
    QVERIFY(rig.sink.boxes[0].text.contains("Could not execute --> "));
    QCOMPARE(rig.sink.boxes[1].title, QStringLiteral("No Current Data file found"));
    // The lambda builds a freshly initialised table, proving the failed cycle did not change
    // rig.table.
    QCOMPARE(rig.table, [] { LicTable t(73); initGlobLicData(t, true); return t; }());
}

void TestCollectionCycle::dateAfterTheCollectorEndedNamesTheFile()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    QVERIFY(rig.folder.writeCollector("sleep 0.5"));
    // The date is read after the collector ends, so although curData12_5.txt exists,
    // curData12_6.txt is looked for and found missing.
    QTimer::singleShot(100, [&] { rig.today = QDate(2026, 12, 6); }); // midnight passes mid-run
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::NoFile);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(rig.sink.boxes[0].text.endsWith(QDir::toNativeSeparators("data/curData12_6.txt")));
}

void TestCollectionCycle::historyFileNeverStartsCollector()
{
    Rig rig;
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt"));
    // Three lines in the history file give three rows in the single draw.
    QVERIFY(rig.folder.writeFile("data/Month/may.txt", sampleLine + sampleLine + sampleLine));
    QCOMPARE(rig.cycle.loadChart(rig.folder.file("data/Month/may.txt")), CollectionCycle::Result::Charted);
    QCOMPARE(rig.collectorRuns(), 0);
    QCOMPARE(rig.chart.draws.size(), 1);
    QCOMPARE(rig.chart.draws[0].size(), 3);
}

void TestCollectionCycle::vanishedHistoryFileIsReported()
{
    Rig rig;
    const QString gone = rig.folder.file("data/gone.txt");
    QCOMPARE(rig.cycle.loadChart(gone), CollectionCycle::Result::NoFile);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].text, "No current data found: " + gone);
}

void TestCollectionCycle::badFileLeavesChartAlone()
{
    Rig rig;
    // "x" stands where the sample line holds a number, which makes loading fail with LoadFailed.
    QVERIFY(rig.folder.writeFile("data/bad.txt", "d;t;h;x;1;1;u\r\n"));
    QCOMPARE(rig.cycle.loadChart(rig.folder.file("data/bad.txt")), CollectionCycle::Result::LoadFailed);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("Error..."));
    QVERIFY(rig.chart.draws.isEmpty());
    // Unlike the NoFile case, a load failure does not show the chart at all.
    QCOMPARE(rig.chart.shown, 0);
}

void TestCollectionCycle::chartFailureIsReportedAndNotShown()
{
    Rig rig;
    // failDraw makes RecordingChart refuse; its message appears in the box after "SysErr:".
    rig.chart.failDraw = true;
    QVERIFY(rig.folder.writeFile("data/ok.txt", sampleLine));
    QCOMPARE(rig.cycle.loadChart(rig.folder.file("data/ok.txt")), CollectionCycle::Result::ChartFailed);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(rig.sink.boxes[0].text.contains("* Could not Load Chart:loadChart()\r\n"));
    QVERIFY(rig.sink.boxes[0].text.contains("* SysErr: chart refused the data\r\n"));
    QCOMPARE(rig.chart.shown, 0);
}

void TestCollectionCycle::secondRequestDuringCollectionIsIgnored()
{
    Rig rig;
    // The 0.6 s sleep keeps the first cycle collecting when the 150 ms timer fires inside its
    // wait.
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; sleep 0.6; printf 'd;t;h;1;1;0;u\\r\\n' >> data/curData12_5.txt"));
    CollectionCycle::Result nested = CollectionCycle::Result::Charted;
    QTimer::singleShot(150, [&] {
        QVERIFY(rig.cycle.isCollecting());
        // The nested call returns Ignored without starting a second collector, so runs.txt keeps
        // one line.
        nested = rig.cycle.loadChart(QString());
    });
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Charted);
    QCOMPARE(nested, CollectionCycle::Result::Ignored);
    QCOMPARE(rig.collectorRuns(), 1);
    QVERIFY(!rig.cycle.isCollecting());
    // Once the first has ended, the next request runs again.
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Charted);
    QCOMPARE(rig.collectorRuns(), 2);
}

void TestCollectionCycle::abortEndsCycleWithoutBoxesOrDrawing()
{
    Rig rig;
    // exec makes sleep the started process itself rather than a child of the shell.
    QVERIFY(rig.folder.writeCollector("exec sleep 30"));
    QTimer::singleShot(150, [&] { rig.cycle.abort(); });
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Aborted);
    QVERIFY(rig.sink.boxes.isEmpty());
    QCOMPARE(rig.chart.shown, 0);
    QCOMPARE(rig.cycle.loadChart(QString()), CollectionCycle::Result::Aborted); // stays ended
}

QTEST_GUILESS_MAIN(TestCollectionCycle)
#include "tst_collectioncycle.moc"
