#include "PlantedPath.h"
#include "RecordingChart.h"
#include "TempProgramFolder.h"
#include "data/CollectionCycle.h"
#include "data/CollectorFailure.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QTest>
#include <QTimer>

#include <csignal>

using namespace seatwatch;

namespace {

// Everything one cycle needs, wired the way the main window wires it, with a record of what
// the cycle reported.
struct Rig {
    TempProgramFolder folder;
    RecordingChart chart;
    LicTable table = LicTable(73);
    QDate today{2026, 12, 5};
    CollectionCycle cycle{folder.path(), table, chart, [this] { return today; }};
    QList<RunResult> runs;
    QList<ChartOutcome> outcomes;

    Rig()
    {
        initGlobLicData(table, true);
        QObject::connect(&cycle, &CollectionCycle::collectorEnded, [this](const RunResult &r) { runs.append(r); });
        QObject::connect(&cycle, &CollectionCycle::collected, [this](const ChartOutcome &o) { outcomes.append(o); });
    }
    QString dayFile() const { return ProgramFolder(folder.path()).dayFile(today); }
    int collectorRuns() const
    {
        QFile f(folder.file("runs.txt"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // One whole collection: started, then waited for until the cycle is idle again.
    ChartOutcome collect()
    {
        const int before = int(outcomes.size());
        if (cycle.collect() != ChartResult::Started)
            return ChartOutcome{ChartResult::Ignored, {}, false, {}};
        if (!QTest::qWaitFor([this] { return !cycle.isCollecting(); }, 20000))
            return ChartOutcome{ChartResult::Started, {}, false, {}}; // still running: fails the caller's check
        return outcomes.size() > before ? outcomes.last() : ChartOutcome{ChartResult::Stopped, {}, false, {}};
    }
};

const QByteArray sampleLine = "12-05-2026;09:15;licsrv;8;6;2;anna bert carl\r\n";

} // namespace

class TestCollectionCycle : public QObject {
    Q_OBJECT
private slots:
    void collectorWritesDayFileThatIsCharted();
    void dayFileNameFollowsTheDate_data();
    void dayFileNameFollowsTheDate();
    void missingCollectorStillChartsEarlierDayFile();
    void missingCollectorAndDayFile();
    void dateAfterTheCollectorEndedNamesTheFile();
    void historyFileNeverStartsCollector();
    void vanishedHistoryFileIsReported();
    void malformedNameIsToldApart();
    void badFileLeavesChartAlone();
    void plantedFileIsRefusedWithItsReason_data();
    void plantedFileIsRefusedWithItsReason();
    void chartFailureIsReportedAndNotShown();
    void secondRequestDuringCollectionIsIgnored();
    void requestWhileTheEndIsReportedIsIgnored();
    void stopEndsCycleWithoutReportsOrDrawing();
    void failureReasonInTheCollectorsWords_data();
    void failureReasonInTheCollectorsWords();
    void failureReasonComesFromThisRunOnly();
};

void TestCollectionCycle::collectorWritesDayFileThatIsCharted()
{
    Rig rig;
    // Relative path: proves the collector runs with the program's folder as its current directory.
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; printf '" + sampleLine.trimmed() + "\\r\\n' >> data/curData12_5.txt"));
    QCOMPARE(rig.collect().result, ChartResult::Charted);
    QCOMPARE(rig.collect().result, ChartResult::Charted);
    QCOMPARE(rig.runs.size(), 2);
    QVERIFY(rig.runs[0].succeeded() && rig.runs[1].succeeded());
    QCOMPARE(rig.collectorRuns(), 2);
    QCOMPARE(rig.chart.draws.size(), 2);
    QCOMPARE(rig.chart.draws.last().size(), 2); // the whole day file is read each time
    QCOMPARE(rig.chart.draws.last()[1].ActiveUsers, QStringLiteral("anna bert carl"));
    QCOMPARE(rig.chart.shown, 2);
    QCOMPARE(rig.table, rig.chart.draws.last());
}

void TestCollectionCycle::dayFileNameFollowsTheDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("5 December") << QDate(2026, 12, 5) << "curData12_5.txt";
    QTest::newRow("10 November") << QDate(2026, 11, 10) << "curData11_10.txt";
}

void TestCollectionCycle::dayFileNameFollowsTheDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    Rig rig;
    rig.today = date;
    QVERIFY(rig.folder.writeCollector("true"));
    const ChartOutcome outcome = rig.collect();
    QCOMPARE(outcome.result, ChartResult::NoFile);
    QCOMPARE(outcome.fileName, QDir::toNativeSeparators(rig.folder.file("data/" + name)));
    QVERIFY(!outcome.badFileName);
    QVERIFY(rig.chart.draws.isEmpty());
    QCOMPARE(rig.chart.shown, 0); // what to show then is the window's choice
}

void TestCollectionCycle::missingCollectorStillChartsEarlierDayFile()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    QCOMPARE(rig.collect().result, ChartResult::Charted);
    QCOMPARE(rig.runs.size(), 1);
    QCOMPARE(rig.runs[0].outcome, RunResult::Outcome::FailedToStart);
    QCOMPARE(rig.runs[0].program, rig.cycle.collectorPath());
    QCOMPARE(rig.chart.draws.size(), 1);
}

void TestCollectionCycle::missingCollectorAndDayFile()
{
    Rig rig;
    QCOMPARE(rig.collect().result, ChartResult::NoFile);
    QCOMPARE(rig.runs.size(), 1);
    QCOMPARE(rig.runs[0].outcome, RunResult::Outcome::FailedToStart);
    QCOMPARE(rig.table, [] { LicTable t(73); initGlobLicData(t, true); return t; }());
}

void TestCollectionCycle::dateAfterTheCollectorEndedNamesTheFile()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    // The collector waits until the test has moved the clock past midnight.
    QVERIFY(rig.folder.writeCollector("while [ ! -e go ]; do sleep 0.05; done"));
    QCOMPARE(rig.cycle.collect(), ChartResult::Started);
    rig.today = QDate(2026, 12, 6);
    QVERIFY(rig.folder.writeFile("go", ""));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.cycle.isCollecting(), 20000);
    QCOMPARE(rig.outcomes.size(), 1);
    QCOMPARE(rig.outcomes[0].result, ChartResult::NoFile);
    QVERIFY(rig.outcomes[0].fileName.endsWith(QDir::toNativeSeparators("data/curData12_6.txt")));
}

void TestCollectionCycle::historyFileNeverStartsCollector()
{
    Rig rig;
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt"));
    QVERIFY(rig.folder.writeFile("data/Month/may.txt", sampleLine + sampleLine + sampleLine));
    QCOMPARE(rig.cycle.chartFile(rig.folder.file("data/Month/may.txt")).result, ChartResult::Charted);
    QVERIFY(!rig.cycle.isCollecting());
    QCOMPARE(rig.collectorRuns(), 0);
    QCOMPARE(rig.chart.draws.size(), 1);
    QCOMPARE(rig.chart.draws[0].size(), 3);
}

void TestCollectionCycle::vanishedHistoryFileIsReported()
{
    Rig rig;
    const QString gone = rig.folder.file("data/gone.txt");
    const ChartOutcome outcome = rig.cycle.chartFile(gone);
    QCOMPARE(outcome.result, ChartResult::NoFile);
    QCOMPARE(outcome.fileName, gone);
    QVERIFY(!outcome.badFileName);
}

void TestCollectionCycle::malformedNameIsToldApart()
{
    Rig rig;
    const QString bad = rig.folder.file("data/a") + QChar(0) + QStringLiteral("b.txt");
    const ChartOutcome outcome = rig.cycle.chartFile(bad);
    QCOMPARE(outcome.result, ChartResult::NoFile);
    QVERIFY(outcome.badFileName);
    QVERIFY(rig.chart.draws.isEmpty());
}

void TestCollectionCycle::badFileLeavesChartAlone()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/bad.txt", "d;t;h;x;1;1;u\r\n"));
    const ChartOutcome outcome = rig.cycle.chartFile(rig.folder.file("data/bad.txt"));
    QCOMPARE(outcome.result, ChartResult::LoadFailed);
    QCOMPARE(outcome.error.number, errnum::TypeMismatch);
    QVERIFY(rig.chart.draws.isEmpty());
    QCOMPARE(rig.chart.shown, 0);

    // After a good file, a file that fails on its second line: the chart and the table behind
    // it (what "Export Samples as CSV" and the bar detail read) both stay the good file's.
    QVERIFY(rig.folder.writeFile("data/good.txt", "12-05-2026;09:00;lic01;25;3;22;anna\r\n"
                                                  "12-05-2026;09:10;lic01;25;4;21;anna bert\r\n"));
    QCOMPARE(rig.cycle.chartFile(rig.folder.file("data/good.txt")).result, ChartResult::Charted);
    const LicTable shown = rig.table;
    QVERIFY(rig.folder.writeFile("data/half.txt", "12-06-2026;09:00;lic02;9;9;0;zoe\r\n12-06-2026;09:10;lic02;x;1;1;u\r\n"));
    QCOMPARE(rig.cycle.chartFile(rig.folder.file("data/half.txt")).result, ChartResult::LoadFailed);
    QCOMPARE(rig.table, shown);
    QCOMPARE(rig.chart.draws.size(), 1);
    QCOMPARE(rig.chart.draws.last(), shown);
}

void TestCollectionCycle::plantedFileIsRefusedWithItsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to a sample file") << "link" << "it is a symbolic link, not a regular file";
    QTest::newRow("dangling link") << "dangling" << "it is a symbolic link, not a regular file";
    QTest::newRow("fifo") << "fifo" << "it is a FIFO, not a regular file";
}

void TestCollectionCycle::plantedFileIsRefusedWithItsReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(rig.folder.writeFile("elsewhere.txt", "12-05-2026;09:30;lic01;40;12;28;ann\r\n"));
    const QString day = rig.folder.file("data/curData12_5.txt");
    QVERIFY(planted::plant(kind == "dangling" ? "link" : kind, day,
                           rig.folder.file(kind == "dangling" ? "gone.txt" : "elsewhere.txt")));
    const ChartOutcome outcome = rig.cycle.chartFile(day);
    QCOMPARE(outcome.result, ChartResult::LoadFailed); // the window's box names the file and says why
    QCOMPARE(outcome.fileName, day);
    QVERIFY2(outcome.error.description.startsWith(reason), qPrintable(outcome.error.description));
    QVERIFY(rig.chart.draws.isEmpty());
    QCOMPARE(planted::describe(rig.folder.file("gone.txt")), QByteArray("missing"));
}

void TestCollectionCycle::chartFailureIsReportedAndNotShown()
{
    Rig rig;
    rig.chart.failDraw = true;
    QVERIFY(rig.folder.writeFile("data/ok.txt", sampleLine));
    const ChartOutcome outcome = rig.cycle.chartFile(rig.folder.file("data/ok.txt"));
    QCOMPARE(outcome.result, ChartResult::ChartFailed);
    QCOMPARE(outcome.error.number, errnum::InvalidProcedureCall);
    QCOMPARE(outcome.error.description, QStringLiteral("chart refused the data"));
    QCOMPARE(rig.chart.shown, 0);
}

void TestCollectionCycle::secondRequestDuringCollectionIsIgnored()
{
    Rig rig;
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; while [ ! -e go ]; do sleep 0.05; done; "
                                      "printf 'd;t;h;1;1;0;u\\r\\n' >> data/curData12_5.txt"));
    QCOMPARE(rig.cycle.collect(), ChartResult::Started);
    QVERIFY(rig.cycle.isCollecting());
    QCOMPARE(rig.cycle.collect(), ChartResult::Ignored);
    QVERIFY(rig.folder.writeFile("go", ""));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.cycle.isCollecting(), 20000);
    QCOMPARE(rig.collectorRuns(), 1);
    QCOMPARE(rig.outcomes.size(), 1);
    QCOMPARE(rig.outcomes[0].result, ChartResult::Charted);
    // Once the first has ended, the next request runs again.
    QCOMPARE(rig.collect().result, ChartResult::Charted);
    QCOMPARE(rig.collectorRuns(), 2);
}

void TestCollectionCycle::requestWhileTheEndIsReportedIsIgnored()
{
    // The window's boxes about a failed collector belong to that collection.
    Rig rig;
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt; exit 3"));
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    ChartResult during = ChartResult::Started;
    QObject::connect(&rig.cycle, &CollectionCycle::collectorEnded, [&] { during = rig.cycle.collect(); });
    QCOMPARE(rig.collect().result, ChartResult::Charted);
    QCOMPARE(during, ChartResult::Ignored);
    QCOMPARE(rig.runs[0].exitCode, 3);
    QCOMPARE(rig.collectorRuns(), 1);
}

void TestCollectionCycle::stopEndsCycleWithoutReportsOrDrawing()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", sampleLine));
    QVERIFY(rig.folder.writeCollector("echo $$ > pid.txt; exec sleep 30"));
    QCOMPARE(rig.cycle.collect(), ChartResult::Started);
    QTRY_VERIFY_WITH_TIMEOUT(rig.cycle.collectorProcessId() > 0 && QFile::exists(rig.folder.file("pid.txt")), 20000);
    const qint64 pid = rig.cycle.collectorProcessId();
    rig.cycle.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.cycle.isCollecting(), 20000);
    QVERIFY(::kill(pid_t(pid), 0) != 0); // no collector left behind
    QVERIFY(rig.runs.isEmpty());
    QVERIFY(rig.outcomes.isEmpty());
    QCOMPARE(rig.chart.shown, 0);
    QCOMPARE(rig.cycle.collect(), ChartResult::Stopped); // stays ended
}

void TestCollectionCycle::failureReasonInTheCollectorsWords_data()
{
    QTest::addColumn<QByteArray>("appendedLog");
    QTest::addColumn<QByteArray>("errorOutput");
    QTest::addColumn<QString>("reason");
    QTest::newRow("log line, time stamp dropped")
        << QByteArray("2026-12-05 10:20:01 error 3: licence command \"clearlicense\" not found on PATH\r\n") << QByteArray()
        << "error 3: licence command \"clearlicense\" not found on PATH";
    QTest::newRow("last error after a warning")
        << QByteArray("2026-12-05 10:20:01 error 4: report too large\r\n2026-12-05 10:20:01 warning: user list cut\r\n"
                      "2026-12-05 10:20:02 error 5: cannot write data/curData12_5.txt: No space left on device\r\n")
        << QByteArray() << "error 5: cannot write data/curData12_5.txt: No space left on device";
    QTest::newRow("standard error when the log is silent")
        << QByteArray() << QByteArray("getLicData: 2026-12-05 10:20:01 error 5: Read-only file system\n")
        << "error 5: Read-only file system";
    QTest::newRow("any last line of standard error") << QByteArray() << QByteArray("first\nSegmentation fault\n\n")
                                                     << "Segmentation fault";
    QTest::newRow("nothing said") << QByteArray() << QByteArray() << QString();
}

void TestCollectionCycle::failureReasonInTheCollectorsWords()
{
    QFETCH(QByteArray, appendedLog);
    QFETCH(QByteArray, errorOutput);
    QFETCH(QString, reason);
    QCOMPARE(collectorFailureReason(appendedLog, errorOutput), reason);
}

void TestCollectionCycle::failureReasonComesFromThisRunOnly()
{
    Rig rig;
    QVERIFY(rig.folder.writeFile("data/getLicData.log", "2026-12-04 08:00:00 error 3: yesterday's failure\r\n"));
    QVERIFY(rig.folder.writeCollector("exit 3"));
    QString reason = QStringLiteral("unset");
    QObject::connect(&rig.cycle, &CollectionCycle::collectorEnded, [&](const RunResult &, const QString &r) { reason = r; });
    rig.collect();
    QCOMPARE(reason, QString()); // it said nothing this time
    QVERIFY(rig.folder.writeCollector("printf '2026-12-05 10:20:01 error 2: getLicData.conf line 3: bad value\\r\\n' "
                                      ">> data/getLicData.log; exit 2"));
    rig.collect();
    QCOMPARE(reason, QStringLiteral("error 2: getLicData.conf line 3: bad value"));
}

QTEST_GUILESS_MAIN(TestCollectionCycle)
#include "tst_collectioncycle.moc"
