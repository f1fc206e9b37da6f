/*
 * Exercises ProcessRunner, which runs one collector program at a time in a given folder. It
 * reports each run's end through its finished signal as a RunResult with an outcome, an exit code
 * and the tail of the error output. Run collects those results so that each test can wait for
 * them, and TempProgramFolder writes shell scripts as the collector. The tests cover the working
 * folder and arguments, a program that fails to start, normal exits and crashes, heavy output,
 * refusal of a second start, and stop() or destruction ending the program together with the
 * children it started, checked by process ID through processRuns.
 */
#include "ProcessProbe.h"
#include "TempProgramFolder.h"
#include "util/ProcessRunner.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace seatwatch;

namespace {

// The runner and a record of what it reported.
struct Run {
    ProcessRunner runner;
    QList<RunResult> results;
    Run()
    {
        // Every finished signal appends one result. The list is never cleared, so after the first
        // result ended() returns true at once.
        QObject::connect(&runner, &ProcessRunner::finished, [this](const RunResult &r) { results.append(r); });
    }
    bool ended(int timeoutMs = 20000)
    {
        // Runs the event loop until a result is present or timeoutMs has passed, 20 s by default.
        return QTest::qWaitFor([this] { return !results.isEmpty(); }, timeoutMs);
    }
};

} // namespace

class TestProcessRunner : public QObject {
    Q_OBJECT
private slots:
    void runsInProgramFolderWithBlanks();
    void missingProgramIsReportedAfterStartReturns();
    void endings_data();
    void endings();
    void waitKeepsEventsRunning();
    void chattyProgramDoesNotBlockAndKeepsTheTail();
    void oneProgramAtATime();
    void stopEndsTheProgram_data();
    void stopEndsTheProgram();
    void destroyingTheRunnerEndsTheProgram();
    void endingTheProgramEndsWhatItStarted_data();
    void endingTheProgramEndsWhatItStarted();
};

void TestProcessRunner::runsInProgramFolderWithBlanks()
{
    TempProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.path().contains(' '));
    // The script writes its working folder, then the argument count and the first argument, so the
    // test can tell whether "two words" arrived as a single argument.
    QVERIFY(folder.writeCollector("pwd > cwd.txt; echo \"$#:$1\" >> cwd.txt"));
    // The test's own working folder is moved elsewhere first, so finding the program folder in
    // cwd.txt shows that the runner set it.
    QDir::setCurrent(QDir::tempPath());

    Run run;
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {"two words"}, folder.path()));
    QVERIFY(run.ended());
    QCOMPARE(run.results.size(), 1);
    QVERIFY(run.results[0].succeeded());
    QVERIFY(!run.runner.isRunning());
    QFile out(folder.file("cwd.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n');
    QCOMPARE(QDir(lines[0]).canonicalPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(lines[1], QStringLiteral("1:two words")); // one argument, blanks intact, no shell
    // After the run, the test process's own current folder is the program folder as well, not only
    // the child's.
    QCOMPARE(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
}

void TestProcessRunner::missingProgramIsReportedAfterStartReturns()
{
    TempProgramFolder folder;
    Run run;
    const QString program = folder.file(collectorFileName());
    // start() returns true even though no collector file was written; the failure arrives later
    // through the signal, as a FailedToStart result.
    QVERIFY(run.runner.start(program, {"-x"}, folder.path()));
    QVERIFY(run.results.isEmpty()); // never from inside start()
    QVERIFY(run.ended());
    const RunResult &r = run.results[0];
    QCOMPARE(r.outcome, RunResult::Outcome::FailedToStart);
    QVERIFY(!r.succeeded());
    QVERIFY(!r.errorString.isEmpty());
    QCOMPARE(r.program, program);
    QCOMPARE(r.arguments, QStringList{"-x"});
    QVERIFY(!run.runner.isRunning());
}

void TestProcessRunner::endings_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorTail");
    QTest::newRow("success") << QByteArray("true") << int(RunResult::Outcome::Finished) << 0 << QByteArray();
    // Text written to stderr comes back in errorTail with its newline kept.
    QTest::newRow("exit code and reason") << QByteArray("echo 'error 3: no licence command' >&2; exit 3")
                                          << int(RunResult::Outcome::Finished) << 3
                                          << QByteArray("error 3: no licence command\n");
    // A shell that kills itself with SEGV is reported as Crashed. The -1 tells endings to skip the
    // exit-code comparison.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << int(RunResult::Outcome::Crashed) << -1 << QByteArray();
}

void TestProcessRunner::endings()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorTail);
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector(script));
    Run run;
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    QVERIFY(run.ended());
    const RunResult &r = run.results[0];
    QCOMPARE(int(r.outcome), outcome);
    if (exitCode >= 0)
        QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.errorTail, errorTail);
    // succeeded() is true only for a normal finish with exit code 0.
    QCOMPARE(r.succeeded(), outcome == int(RunResult::Outcome::Finished) && exitCode == 0);
}

// The window's events go on while the collector runs: timer ticks arrive before it ends. The
// collector ends only when the test says so, so no timing decides the result; the wait's CPU
// share is a figure of bench_wait.
void TestProcessRunner::waitKeepsEventsRunning()
{
    TempProgramFolder folder;
    const QString go = folder.file(QStringLiteral("go"));
    // The script loops until the go file exists, so only the test decides when the collector ends.
    QVERIFY(folder.writeCollector("while [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.05; done"));
    Run run;

    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();

    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    // At least five 50 ms ticks must arrive while the collector still runs, which shows that
    // start() returned and events keep flowing.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 20000);
    QVERIFY2(run.results.isEmpty(), "the collector ended before it was told to");
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QVERIFY(run.ended());
    QVERIFY(run.results[0].succeeded());
}

void TestProcessRunner::chattyProgramDoesNotBlockAndKeepsTheTail()
{
    TempProgramFolder folder;
    // Two million bytes each on stdout and stderr, far more than a pipe holds, then a last line on
    // stderr. A runner that stopped reading either stream would leave the script stuck here.
    QVERIFY(folder.writeCollector("head -c 2000000 /dev/zero; head -c 2000000 /dev/zero >&2; echo last words >&2"));
    Run run;
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    QVERIFY(run.ended(60000));
    const RunResult &r = run.results[0];
    QVERIFY(r.succeeded());
    // errorTail keeps only the last ErrorTailBytes bytes of stderr, and those must end with the
    // final line.
    QCOMPARE(r.errorTail.size(), ProcessRunner::ErrorTailBytes);
    QVERIFY(r.errorTail.endsWith("last words\n"));
}

void TestProcessRunner::oneProgramAtATime()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector("echo run >> runs.txt; sleep 0.3"));
    Run run;
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    QVERIFY(run.runner.isRunning());
    // A second start during a run is refused and runs nothing, so runs.txt holds a single line.
    QVERIFY(!run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    QVERIFY(run.ended());
    QCOMPARE(run.results.size(), 1);
    QFile runs(folder.file("runs.txt"));
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll(), QByteArray("run\n"));
    // Once it has ended, the next may start.
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    QVERIFY(run.ended());
}

void TestProcessRunner::stopEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("ends at the polite request") << QByteArray("exec sleep 30");
    // One that ignores it is killed once the grace period is over.
    QTest::newRow("ignores the polite request") << QByteArray("trap '' TERM; while :; do sleep 0.1; done");
}

void TestProcessRunner::stopEndsTheProgram()
{
    QFETCH(QByteArray, script);
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector(script));
    Run run;
    QVERIFY(run.runner.start(folder.file(collectorFileName()), {}, folder.path()));
    // The process ID is awaited before stopping, because the final check needs it.
    QTRY_VERIFY(run.runner.processId() > 0);
    const qint64 pid = run.runner.processId();
    QElapsedTimer wall;
    wall.start();
    // The argument is the grace period in milliseconds between the polite request and the kill.
    // The trapping row ends only once it has passed.
    run.runner.stop(300);
    QVERIFY(run.results.isEmpty()); // stop() itself never waits
    QVERIFY(run.ended());
    // Ten seconds bounds both rows; the kill after 300 ms must come long before that.
    QVERIFY(wall.elapsed() < 10000);
    QCOMPARE(run.results[0].outcome, RunResult::Outcome::Stopped);
    // The outcome is Stopped rather than Crashed, and no process with that ID remains.
    QVERIFY(!processRuns(pid));
}

void TestProcessRunner::destroyingTheRunnerEndsTheProgram()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector("exec sleep 30"));
    auto runner = std::make_unique<ProcessRunner>();
    QVERIFY(runner->start(folder.file(collectorFileName()), {}, folder.path()));
    QTRY_VERIFY(runner->processId() > 0);
    const qint64 pid = runner->processId();
    QElapsedTimer wall;
    wall.start();
    // Destroying the runner must end the program before reset() returns, within five seconds.
    runner.reset();
    QVERIFY(wall.elapsed() < 5000);
    QVERIFY(!processRuns(pid));
}

void TestProcessRunner::endingTheProgramEndsWhatItStarted_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<QByteArray>("script");
    // The shell dies at SIGTERM while waiting; its background child would live on alone.
    const QByteArray waits = "sleep 30 & echo $! > child.txt; wait";
    QTest::newRow("stopped") << false << waits;
    QTest::newRow("runner destroyed") << true << waits;
    // A child that ignores the request goes with the grace period's kill.
    const QByteArray stubborn = "(trap '' TERM; while :; do sleep 0.1; done) & echo $! > child.txt; wait";
    QTest::newRow("stopped, child ignores SIGTERM") << false << stubborn;
    QTest::newRow("destroyed, child ignores SIGTERM") << true << stubborn;
}

void TestProcessRunner::endingTheProgramEndsWhatItStarted()
{
    QFETCH(bool, destroy);
    QFETCH(QByteArray, script);
    TempProgramFolder folder;
    QVERIFY(folder.writeCollector(script));
    auto run = std::make_unique<Run>();
    QVERIFY(run->runner.start(folder.file(collectorFileName()), {}, folder.path()));
    // Waits until the script has written the background child's ID followed by a newline, so a
    // half-written number is never read.
    QTRY_VERIFY_WITH_TIMEOUT(folder.readFile("child.txt").endsWith('\n'), 20000);
    const qint64 child = folder.readFile("child.txt").trimmed().toLongLong();
    // The child must be alive before its parent is ended; otherwise the final check would prove
    // nothing.
    QVERIFY(processRuns(child));
    if (destroy) {
        // Destroying the Run also destroys its runner, which must take the shell and its child
        // with it.
        run.reset();
    } else {
        run->runner.stop(300);
        QVERIFY(run->ended());
        QCOMPARE(run->results[0].outcome, RunResult::Outcome::Stopped);
    }
    // The child itself must disappear, not only the shell. It is polled because its end may come
    // after the shell's.
    QTRY_VERIFY_WITH_TIMEOUT(!processRuns(child), 20000);
}

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_processrunner.moc"
