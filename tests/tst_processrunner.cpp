/*
 * Tests ProcessRunner::runAndWait, which starts a program with an argument list in a given working
 * folder, waits while the event loop keeps running, and returns an Outcome. A start failure is
 * also shown as a box in the RecordingMessageSink. The tests cover a folder path with blanks, a
 * missing program, timer delivery and CPU use during the wait, heavy output on both streams, and
 * abort from a timer callback.
 */
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"
#include "util/ProcessRunner.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace seatwatch;

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    void runsInProgramFolderWithBlanks();
    void missingProgramIsReported();
    void waitKeepsEventsRunningWithoutBurningCpu();
    void chattyProgramDoesNotBlock();
    void abortEndsTheWait();
};

void TestProcessRunner::runsInProgramFolderWithBlanks()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.path().contains(' '));
    // The script records its working directory, then its argument count and first argument.
    QVERIFY(folder.writeCollector("pwd > cwd.txt; echo \"$#:$1\" >> cwd.txt"));
    // The test process starts elsewhere, so the final check sees the change made by the run.
    QDir::setCurrent(QDir::tempPath());

    RecordingMessageSink sink;
    ProcessRunner runner(sink);
    const auto outcome = runner.runAndWait(folder.file(collectorFileName()), {"two words"}, folder.path());
    QCOMPARE(outcome, ProcessRunner::Outcome::Finished);
    QVERIFY(sink.boxes.isEmpty());
    QFile out(folder.file("cwd.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n');
    QCOMPARE(QDir(lines[0]).canonicalPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(lines[1], QStringLiteral("1:two words")); // one argument, blanks intact, no shell
    // After the run the test process's own current directory is the program folder too.
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
}

void TestProcessRunner::missingProgramIsReported()
{
    TempProgramFolder folder;
    RecordingMessageSink sink;
    ProcessRunner runner(sink);
    const QString program = folder.file(collectorFileName());
    // No collector was written, so the program cannot start.
    QCOMPARE(runner.runAndWait(program, {}, folder.path()), ProcessRunner::Outcome::FailedToStart);
    QCOMPARE(sink.boxes.size(), 1);
    const RecordedBox box = sink.boxes[0];
    QCOMPARE(box.title, QStringLiteral("Seatwatch"));
    QCOMPARE(box.icon, BoxIcon::Critical);
    QVERIFY(box.text.startsWith("ERROR: "));
    QVERIFY(box.text.endsWith("\r\nCould not execute --> " + QDir::toNativeSeparators(program)));
    // The box must hold more than the fixed wording and the path, so some error text follows
    // "ERROR: ".
    QVERIFY(box.text.size() > QStringLiteral("ERROR: \r\nCould not execute --> ").size() + program.size());
}

void TestProcessRunner::waitKeepsEventsRunningWithoutBurningCpu()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector("sleep 2"));
    RecordingMessageSink sink;
    ProcessRunner runner(sink);

    int ticks = 0;
    QTimer timer;
    // A 100 ms timer ticks about 20 times during the 2 s sleep. 15 is required, leaving slack.
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    QElapsedTimer wall;
    wall.start();
    // std::clock counts CPU time of this test process only, not of the sleeping script.
    const std::clock_t cpuBefore = std::clock();
    QCOMPARE(runner.runAndWait(folder.file(collectorFileName()), {}, folder.path()),
             ProcessRunner::Outcome::Finished);
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double wallSeconds = wall.elapsed() / 1000.0;

    QVERIFY(wallSeconds >= 1.9);
    QVERIFY2(ticks >= 15, qPrintable(QString("only %1 timer ticks during the wait").arg(ticks)));
    // A polling wait would use a whole core; a sleeping one almost nothing.
    QVERIFY2(cpuSeconds < 0.25 * wallSeconds,
             qPrintable(QString("cpu %1 s over %2 s").arg(cpuSeconds).arg(wallSeconds)));
}

void TestProcessRunner::chattyProgramDoesNotBlock()
{
    TempProgramFolder folder;
    // Two million bytes go to stdout and then to stderr, more than a pipe holds. A script whose
    // output is never read or discarded would block on a full pipe and never finish.
    QVERIFY(folder.writeCollector("head -c 2000000 /dev/zero; head -c 2000000 /dev/zero >&2"));
    RecordingMessageSink sink;
    ProcessRunner runner(sink);
    QTimer::singleShot(10000, &runner, [&] { runner.abort(0); }); // safety net: never hang the suite
    QCOMPARE(runner.runAndWait(folder.file(collectorFileName()), {}, folder.path()),
             ProcessRunner::Outcome::Finished);
}

void TestProcessRunner::abortEndsTheWait()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector("exec sleep 30"));
    RecordingMessageSink sink;
    ProcessRunner runner(sink);
    // At 200 ms the script is still running and is aborted from inside the wait.
    QTimer::singleShot(200, &runner, [&] {
        QVERIFY(runner.isRunning());
        runner.abort(100);
    });
    QElapsedTimer wall;
    wall.start();
    QCOMPARE(runner.runAndWait(folder.file(collectorFileName()), {}, folder.path()),
             ProcessRunner::Outcome::Aborted);
    // The wait ends far sooner than the 30 s sleep.
    QVERIFY(wall.elapsed() < 5000);
    QVERIFY(!runner.isRunning());
    // An abort shows no box.
    QVERIFY(sink.boxes.isEmpty());
}

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
