// The real getLicData under faults: a disk that fills or turns read-only, a command that
// floods or hangs with children, absurd fields, odd line ends and 8-bit text.
#include "CiSkip.h"
#include "CollectorRig.h"
#include "FileBytes.h"
#include "SmallFileSystem.h"
#include "data/CollectorFailure.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "archive/SampleArchive.h"
#include "collector/MonthFile.h"
#include "data/ProgramFolder.h"
#include "util/ProcessRunner.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace seatwatch;

// Each slot ending in _data adds rows, and QTest runs the slot of the same name without the suffix
// once per row, fetching each column by name. The private slots run in the order they are
// declared.
class TestCollectorFaults : public QObject {
    Q_OBJECT
private slots:
    void fullOrReadOnlyDiskKeepsHistory_data();
    void fullOrReadOnlyDiskKeepsHistory();
    void storedSampleIsOnDiskBeforeExit();
    void floodIsCutOff_data();
    void floodIsCutOff();
    void commandTreeEndsWithIt_data();
    void commandTreeEndsWithIt();
    void absurdFieldsNeverMakeUnreadableLines_data();
    void absurdFieldsNeverMakeUnreadableLines();
    void appendedSampleStaysItsOwnLine_data();
    void appendedSampleStaysItsOwnLine();
    void eightBitReportKeepsNames_data();
    void eightBitReportKeepsNames();
    void logLinesStayWholeWithManyCollectors();
    void fullLogIsRotated();
    void lastYearsDayFileIsMovedAside();
};

namespace {

// Returns true only when the file opened and every byte was written. Truncate drops any earlier
// content, so afterwards the file holds exactly these bytes. An empty array still creates an empty
// file and returns true.
bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Settings text written as getLicData.conf by most tests. Rows that must not run a command write
// mode=simulate settings instead.
const QByteArray conf = "command=clearlicense\nhost=lic01\nproduct=ClearCase\n";

// Builds the licence tool's text output for inUse seats out of 25, with one line per user. The
// available count is 25 - inUse, so report(20) states 5 available. Both host and users can be made
// huge to probe the collector's limits.
QByteArray report(int inUse, const QByteArray &host = "lichost01", const QList<QByteArray> &users = {"abauer", "bchen"})
{
    QByteArray r = "License server on host \"" + host + "\".\n\nMaximum active users allowed: 25\n"
                   "Current active users: " + QByteArray::number(inUse) + "\nAvailable licenses: "
        + QByteArray::number(25 - inUse) + "\n\nACTIVE users:\nUser Priority Time-out in\n";
    // Each user line starts with the name followed by two spaces. The tests expect the stored user
    // field to join these names with single spaces, as in "abauer bchen".
    for (const QByteArray &u : users)
        r += u + "  none  30 minutes (at 09:30:00)\n";
    return r + "\nLicense Usage Statistics:\n0 licenses revoked since Mon Dec 07 2026.\n";
}

// A day file line of today with n licences in use, padded with users to `length` bytes.
QByteArray dayLine(const QDate &day, const QString &time, int inUse, int length = 0)
{
    // The fields are date;time;host;max;in use;free;users, with the date as MM-dd-yyyy, matching
    // the day-file lines written literally in the year-move test.
    QByteArray line = day.toString("MM-dd-yyyy").toLatin1() + ';' + time.toLatin1() + ";lichost01;25;"
        + QByteArray::number(inUse) + ';' + QByteArray::number(25 - inUse) + ";u";
    // Padding counts the two line-end bytes, so a length of 200 gives exactly 200 bytes with CR LF
    // included. When length is 0 or too small, nothing is added and the user field stays "u".
    if (length > line.size() + 2)
        line += QByteArray(length - line.size() - 2, 'x');
    return line + "\r\n";
}

// Gone, or a zombie waiting for a reaper: either way no longer running.
bool processGone(qint64 pid)
{
    // Reads the Linux kernel's stat record for pid. If the record cannot be opened, the process
    // has already been reaped.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The command name sits in parentheses and may itself contain ')' or spaces. So the state
    // letter is taken one space past the last ')': "123 (sleep) Z 1 ..." gives "Z".
    const qsizetype close = text.lastIndexOf(')');
    // Text without any ')' is also treated as gone.
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

QList<qint64> pidsIn(const QString &fileName)
{
    QList<qint64> pids;
    // Expects one pid per line, as the test commands write them with echo. Blank pieces, such as
    // the one after the final newline, are skipped.
    for (const QByteArray &line : fileBytes(fileName).split('\n')) {
        if (!line.trimmed().isEmpty())
            pids << line.trimmed().toLongLong();
    }
    return pids;
}

bool allGone(const QList<qint64> &pids)
{
    // An empty list counts as all gone. That is why commandTreeEndsWithIt checks for three pids
    // before waiting on this.
    return std::all_of(pids.begin(), pids.end(), processGone);
}

// Every file below folder (hidden ones too), as relative names, without the filler.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    // Hidden entries are listed too, so a leftover temporary file is caught even if its name
    // starts with a dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(it.next());
        // Leaving out filler keeps the listing taken before disk.fill comparable with the one
        // taken after the run.
        if (name != QLatin1String("filler"))
            names << name;
    }
    // Sorting makes the comparison independent of the directory iteration order.
    names.sort();
    return names;
}

} // namespace

// The rows cover a disk with one free page, a disk with none, and a read-only mount. Only the
// first row expects the day file to gain a line.
void TestCollectorFaults::fullOrReadOnlyDiskKeepsHistory_data()
{
    QTest::addColumn<int>("freePages"); // -1: the disk turns read-only instead
    QTest::addColumn<int>("dayFileLength");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("dayAppended");

    // One free page: the lock takes it, the appended line fits the day file's last page, the
    // month file's rewrite finds no room.
    QTest::newRow("new daily peak, month rewrite has no room")
        << 1 << 200 << QStringList() << "No space left on device" << true;
    // Here the 4096-byte day file ends on a page boundary, so the append needs a fresh page. The
    // lock has already taken that page, so the day file stays exactly as it was.
    QTest::newRow("day file ends at a page boundary") << 1 << 4096 << QStringList() << "No space left on device"
                                                      << false;
    // With zero free pages, neither the day file nor the month file may change.
    QTest::newRow("no page left at all") << 0 << 200 << QStringList() << "No space left on device" << false;
    // Backfill runs in simulate mode on yesterday. It must leave the old day file intact when it
    // cannot replace it.
    QTest::newRow("backfill replaces a day file") << 1 << 200 << QStringList{"--backfill", "1"}
                                                  << "No space left on device" << false;
    // A value of -1 makes the test call makeReadOnly instead of fill. Then even the log must keep
    // its old bytes.
    QTest::newRow("read-only data folder") << -1 << 200 << QStringList() << "Read-only file system" << false;
}

// Seeds a day file, a month file and a log on a small file system, then fills the disk or makes it
// read-only. The run must fail with exit code 5 and the row's reason, while the older history
// survives byte for byte.
void TestCollectorFaults::fullOrReadOnlyDiskKeepsHistory()
{
    QFETCH(int, freePages);
    QFETCH(int, dayFileLength);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QFETCH(bool, dayAppended);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    // Any arguments mean the backfill row, which uses simulate settings and works on yesterday
    // instead of today.
    const bool backfill = !arguments.isEmpty();
    QVERIFY(rig.folder().writeFile("getLicData.conf", backfill ? QByteArray("mode=simulate\n") : conf));
    QVERIFY(rig.writeReportCommand(report(20)));
    const QString data = ProgramFolder(rig.folder().path()).dataFolder();
    // The data folder is removed so the small file system can take its path. If it cannot be
    // mounted, the test is skipped outside CI.
    QVERIFY(QDir(data).removeRecursively());
    SmallFileSystem disk(data, 64);
    if (!disk.mounted())
        SKIP_OUTSIDE_CI(disk.reason());

    const QDate today = QDate::currentDate();
    const QDate day = backfill ? today.addDays(-1) : today;
    QVERIFY(QDir(data).mkpath("Month"));
    const QByteArray oldDay = dayLine(day, "09:00", 5, dayFileLength);
    // The month line's time field carries MM-dd before the time, unlike the day line's plain time.
    const QByteArray oldMonth = dayLine(day, day.toString("MM-dd") + " 09:00", 5);
    // A prior log entry lets the test check that a failure is appended after the old text, not
    // written over it.
    const QByteArray oldLog = "2026-12-01 08:00:00 error 3: an earlier failure\r\n";
    QVERIFY(writeBytes(ProgramFolder(rig.folder().path()).dayFile(day), oldDay));
    QVERIFY(writeBytes(ProgramFolder(rig.folder().path()).monthFile(day), oldMonth));
    QVERIFY(writeBytes(data + "/getLicData.log", oldLog));
    // This listing is taken before the disk is filled, so the check at the end can prove no new
    // file was left behind.
    const QStringList filesBefore = filesBelow(data);
    if (freePages >= 0)
        QVERIFY(disk.fill(freePages));
    else
        QVERIFY(disk.makeReadOnly());

    QByteArray standardError;
    // Every row expects exit code 5. The reason must be the system's own error text, never the
    // generic "Unknown error".
    QCOMPARE(rig.run(arguments, &standardError), 5);
    QVERIFY2(standardError.contains(reason.toUtf8()), standardError.constData());
    QVERIFY2(!standardError.contains("Unknown error"), standardError.constData());
    // In every row the month file keeps its seeded line, even when the day file did gain a sample.
    QCOMPARE(fileBytes(ProgramFolder(rig.folder().path()).monthFile(day)), oldMonth);
    const QByteArray dayNow = fileBytes(ProgramFolder(rig.folder().path()).dayFile(day));
    if (dayAppended) {
        QVERIFY(dayNow.startsWith(oldDay));
        // The appended line carries the report's host, 25 seats, 20 in use, 5 free and both users.
        QVERIFY(dayNow.mid(oldDay.size()).endsWith(";lichost01;25;20;5;abauer bchen\r\n"));
        QVERIFY(standardError.contains("sample appended, but the month file was not updated"));
    } else {
        QCOMPARE(dayNow, oldDay);
    }
    QCOMPARE(filesBelow(data), filesBefore); // no temporary file left behind
    const QByteArray log = fileBytes(data + "/getLicData.log");
    // On a full disk the log still gains an "error 5" entry with the reason after the old entry.
    // On a read-only disk the log cannot change at all.
    if (freePages >= 0) {
        QVERIFY2(log.startsWith(oldLog) && log.contains(reason.toUtf8()) && log.contains(" error 5: "), log.constData());
    } else {
        QCOMPARE(log, oldLog);
    }
}

// Traces the collector's sync and rename calls and checks their order. The day file is synced
// first, then the month file's temporary copy. That copy is renamed over the month file, and
// finally the Month folder is synced.
void TestCollectorFaults::storedSampleIsOnDiskBeforeExit()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    // Unlike faketime and the small file system, a missing strace fails the test rather than
    // skipping it.
    if (strace.isEmpty())
        QFAIL("strace is needed to watch the collector's syncs (scripts/deps.sh installs it)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeReportCommand(report(20)));

    const QString trace = rig.binFile("trace.txt");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), rig.searchPath());
    process.setProcessEnvironment(env);
    // -f follows child processes, and -y prints each descriptor's path as fd<path>. -qq drops
    // attach and exit messages, and -o writes the trace to the file.
    process.start(strace, {"-f", "-y", "-qq", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o", trace,
                           rig.collectorPath()});
    QVERIFY(process.waitForFinished(60000));
    // A failed run with an empty trace means strace itself could not trace. That case is skipped
    // outside CI.
    if (process.exitCode() != 0 && fileBytes(trace).isEmpty())
        SKIP_OUTSIDE_CI("strace cannot trace here: " + process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);

    // Each kind of call, in the order it happened, with the file it touched.
    const QDate today = QDate::currentDate();
    const QString dayName = QFileInfo(ProgramFolder(rig.folder().path()).dayFile(today)).fileName();
    const QString monthName = QFileInfo(ProgramFolder(rig.folder().path()).monthFile(today)).fileName();
    QStringList events;
    for (const QByteArray &raw : fileBytes(trace).split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Calls that returned -1 failed and are ignored, so only completed syncs and renames
        // count.
        if (line.contains(QLatin1String("= -1")))
            continue;
        // With -y a descriptor prints as fd<path>, so "name>" matches a sync on the day file
        // itself.
        if (line.contains(QLatin1String("fsync(")) && line.contains(dayName + QLatin1Char('>')))
            events << QStringLiteral("sync day");
        else if (line.contains(QLatin1String("fsync(")) && line.contains(QLatin1Char('.') + monthName + QLatin1Char('.')))
            events << QStringLiteral("sync month temp");
        else if (line.contains(QLatin1String("rename")) && line.contains(QLatin1Char('/') + monthName + QLatin1Char('"')))
            events << QStringLiteral("rename month");
        else if (line.contains(QLatin1String("fsync(")) && line.contains(QLatin1String("/Month>")))
            events << QStringLiteral("sync month folder");
    }
    // The exact list is compared, so an extra, missing or reordered call fails the test.
    QCOMPARE(events, (QStringList{"sync day", "sync month temp", "rename month", "sync month folder"}));
}

// Both commands write their shell's pid to $PIDS, so the test can see that the flooding process
// ended.
void TestCollectorFaults::floodIsCutOff_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logPart");

    // exec replaces the shell with yes, so the recorded pid is the process writing the endless
    // report.
    QTest::newRow("endless report") << QByteArray("echo $$ > \"$PIDS\"\nexec yes 'Current active users: 3'") << 4
                                    << "report too large";
    // head caps the error output at 50,000,000 bytes before the command exits with 1. The log must
    // keep only a short piece of that text.
    QTest::newRow("endless error output")
        << QByteArray("echo $$ > \"$PIDS\"\nyes 'cannot contact albd' | head -c 50000000 >&2\nexit 1") << 3
        << "ended with exit code 1: cannot contact albd";
}

void TestCollectorFaults::floodIsCutOff()
{
    QFETCH(QByteArray, command);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    const QString pids = rig.binFile("pids");
    // The PIDS assignment is put before the row's script, so the script knows where to record its
    // pid.
    QVERIFY(rig.writeCommand("PIDS='" + QFile::encodeName(pids) + "'\n" + command));
    const QString dayFile = ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate());

    QTEST(rig.run(), "exitCode");
    // No sample may be stored from a cut-off or failed command.
    QVERIFY(!QFile::exists(dayFile));
    QFETCH(QString, logPart);
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QVERIFY2(log.contains(logPart.toUtf8()), log.constData());
    // The log stays under 1000 bytes however much output flooded in.
    QVERIFY2(log.size() < 1000, log.constData());
    // The flooding process must be gone within 10 s after the collector returns.
    QTRY_VERIFY_WITH_TIMEOUT(allGone(pidsIn(pids)), 10000);
}

void TestCollectorFaults::commandTreeEndsWithIt_data()
{
    QTest::addColumn<QString>("ending"); // timeout, terminate, or Seatwatch closing during a sample
    QTest::newRow("command times out") << "timeout";
    QTest::newRow("collector is told to end") << "terminate";
    QTest::newRow("Seatwatch closes during the sample") << "seatwatch";
}

// Three ways of ending a run. Each must leave none of the command's recorded processes running and
// no day file for today.
void TestCollectorFaults::commandTreeEndsWithIt()
{
    QFETCH(QString, ending);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    // timeout=1 lets the collector's own limit fire. The other rows set 120, so only the stop
    // request can end their run in time.
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf + (ending == "timeout" ? "timeout=1\n" : "timeout=120\n")));
    const QString pids = rig.binFile("pids");
    // A wrapper that starts helpers and hangs, as a stuck licence tool would.
    QVERIFY(rig.writeCommand("PIDS='" + QFile::encodeName(pids) + "'\n"
                             "sleep 300 & echo $! >> \"$PIDS\"\n"
                             "sh -c 'sleep 300' & echo $! >> \"$PIDS\"\n"
                             "echo $$ >> \"$PIDS\"\n"
                             "sleep 300"));
    // The command has started all its helpers once three pids are written.
    auto started = [&] { return pidsIn(pids).size() == 3; };

    if (ending == "timeout") {
        // The timeout row expects exit code 3 and a log line naming the 1 s limit.
        QCOMPARE(rig.run(), 3);
        QVERIFY(fileBytes(rig.folder().file("data/getLicData.log")).contains("timed out after 1 s"));
    } else if (ending == "terminate") {
        QProcess collector;
        rig.start(collector);
        QTRY_VERIFY_WITH_TIMEOUT(started(), 30000);
        // QProcess::terminate sends SIGTERM on Unix. The checks after the branch then show that
        // the helpers ended along with the collector.
        collector.terminate();
        QVERIFY(collector.waitForFinished(30000));
        QCOMPARE(collector.exitStatus(), QProcess::CrashExit); // ended by the signal, as asked
    } else {
        // PATH is set to the rig's search path only for runner.start, and is restored right after
        // it returns.
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", rig.searchPath().toLocal8Bit());
        // The window closes once the command has started its helpers: Seatwatch's runner asks
        // the collector to end.
        ProcessRunner runner;
        QList<RunResult> results;
        // Results arrive through the finished signal. The QTRY wait below spins the event loop
        // until one comes.
        QObject::connect(&runner, &ProcessRunner::finished, [&](const RunResult &r) { results.append(r); });
        QVERIFY(runner.start(rig.collectorPath(), {}, rig.folder().path()));
        qputenv("PATH", oldPath);
        QTRY_VERIFY_WITH_TIMEOUT(started(), 30000);
        // After this stop request the runner must report Stopped rather than a failure.
        runner.stop(100);
        QTRY_VERIFY_WITH_TIMEOUT(!results.isEmpty(), 30000);
        QCOMPARE(results[0].outcome, RunResult::Outcome::Stopped);
    }
    // All three pids must have been recorded, so allGone below cannot pass merely on an empty
    // list.
    QCOMPARE(pidsIn(pids).size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(allGone(pidsIn(pids)), 10000);
    // The ended run must not have stored a sample.
    QVERIFY(!QFile::exists(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate())));
}

void TestCollectorFaults::absurdFieldsNeverMakeUnreadableLines_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("reportBytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logPart");

    // 40,000 distinct 10-byte names such as user000123, far more than one day line stores.
    QList<QByteArray> manyUsers;
    for (int u = 0; u < 40000; ++u)
        manyUsers << "user" + QByteArray::number(u).rightJustified(6, '0');
    const QByteArray simulate = "mode=simulate\nhost=";
    // The 20 MB settings file is refused by its size alone. The 1000-byte row passes that check
    // and fails on the host name's length instead.
    QTest::newRow("20 MB host= setting") << simulate + QByteArray(20 * 1000 * 1000, 'h') << QByteArray() << 2
                                         << "getLicData.conf is larger than 1048576 bytes";
    QTest::newRow("1000-byte host= setting") << simulate + QByteArray(1000, 'h') << QByteArray() << 2
                                             << "line 2: host name of 1000 bytes, longer than 255";
    // An oversized report host refuses the sample with exit 4. The user-name rows still succeed
    // with exit 0, storing a shortened user list and logging what was cut.
    QTest::newRow("10 MB host in the report") << conf << report(3, QByteArray(10 * 1000 * 1000, 'h')) << 4
                                              << "licence host name of 10000000 characters, longer than 255 bytes";
    QTest::newRow("10 MiB user name")
        << conf << report(3, "lichost01", {"abauer", QByteArray(10 * 1024 * 1024, 'u'), "bchen"}) << 0
        << "user list cut: 2 of 3 names stored (1 names longer than 255 bytes";
    QTest::newRow("40,000 users") << conf << report(3, "lichost01", manyUsers) << 0
                                  << "user list cut: 23831 of 40000 names";
}

// Seeds today's day file with one line, then runs the collector and checks the log stays short.
// The day file must stay far from the reader's line limit, and readLicFile must still parse it.
void TestCollectorFaults::absurdFieldsNeverMakeUnreadableLines()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, reportBytes);
    QFETCH(int, exitCode);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", settings));
    QVERIFY(rig.writeReportFile(reportBytes));
    const QString dayFile = ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate());
    const QByteArray earlier = dayLine(QDate::currentDate(), "09:00", 2);
    QVERIFY(writeBytes(dayFile, earlier));

    QCOMPARE(rig.run(), exitCode);
    QFETCH(QString, logPart);
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QVERIFY2(log.contains(logPart.toUtf8()), log.left(3000).constData());
    // Any row that copied a multi-megabyte value into the log would push it past 3000 bytes.
    QVERIFY2(log.size() < 3000, "a bad value was copied whole into the log");
    const QByteArray day = fileBytes(dayFile);
    QVERIFY(day.size() < 300 * 1024); // far below the reader's 16 MiB line limit
    LicTable table;
    QVERIFY(readLicFile(dayFile, table).ok);
    // A successful run yields two rows, the seeded line and the new sample. A refused run leaves
    // only the seeded line.
    QCOMPARE(table.size(), exitCode == 0 ? 2 : 1);
}

void TestCollectorFaults::appendedSampleStaysItsOwnLine_data()
{
    QTest::addColumn<QByteArray>("lineEnd"); // how the file's last line ends
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("lone CR") << QByteArray("\r");
    QTest::newRow("bare LF, as from another tool") << QByteArray("\n");
    QTest::newRow("none, torn") << QByteArray();
}

// The second seeded line has its CR LF swapped for each row's ending. The new sample must still be
// read back as a separate third line, with the first line untouched.
void TestCollectorFaults::appendedSampleStaysItsOwnLine()
{
    QFETCH(QByteArray, lineEnd);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeReportCommand(report(7)));
    const QDate today = QDate::currentDate();
    const QString dayFile = ProgramFolder(rig.folder().path()).dayFile(today);
    const QByteArray first = dayLine(today, "09:00", 2);
    // chopped(2) removes dayLine's CR LF, so lineEnd alone decides how the file ends.
    QVERIFY(writeBytes(dayFile, first + dayLine(today, "09:10", 3).chopped(2) + lineEnd));

    QCOMPARE(rig.run(), 0);
    LicTable table;
    QVERIFY(readLicFile(dayFile, table).ok);
    QCOMPARE(table.size(), 3);
    // The torn line keeps its time and its user field "u", so the new sample was not glued onto
    // it.
    QCOMPARE(table[1].TTime, QStringLiteral("09:10"));
    QCOMPARE(table[1].ActiveUsers, QStringLiteral("u"));
    QCOMPARE(int(table[2].CurrentUsers), 7);
    QCOMPARE(table[2].ActiveUsers, QStringLiteral("abauer bchen"));
    QVERIFY(fileBytes(dayFile).startsWith(first));
}

// The same name in two encodings. Both rows must come out as the same UTF-8 bytes.
void TestCollectorFaults::eightBitReportKeepsNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin-1") << QByteArray("J\xfcrgen");
    QTest::newRow("UTF-8") << QByteArray("J\xc3\xbcrgen");
}

// Whichever encoding the report uses, the stored user list must end with the UTF-8 form of the
// name.
void TestCollectorFaults::eightBitReportKeepsNames()
{
    QFETCH(QByteArray, name);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeReportFile(report(2, "lichost01", {"abauer", name})));
    QCOMPARE(rig.run(), 0);
    const QByteArray day = fileBytes(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate()));
    QVERIFY2(day.endsWith(";abauer J\xc3\xbcrgen\r\n"), day.constData());
}

// Twelve collectors run at once against one log, each with --repeat 5. Each must leave exactly one
// whole, unmixed log line.
void TestCollectorFaults::logLinesStayWholeWithManyCollectors()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    // A long first error line with a CR in it: each failure must still be one log line.
    QVERIFY(rig.writeCommand("printf 'albd down\\rretrying %0500d\\n' 0 >&2\nexit 1"));
    QList<QProcess *> collectors;
    for (int i = 0; i < 12; ++i) {
        collectors << new QProcess(this);
        rig.start(*collectors.last(), {"--repeat", "5"});
    }
    for (QProcess *p : collectors) {
        QVERIFY(p->waitForFinished(60000));
        // Every collector must exit with 3, the failure of the licence command.
        QCOMPARE(p->exitCode(), 3);
        delete p;
    }
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    // The pattern requires a timestamp, the error code, the quoted command and the shortened
    // message in one line, with nothing before or after.
    const QRegularExpression whole("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d error 3: licence command \"[^\"]+\" "
                                   "ended with exit code 1: albd down retrying 0+\\.\\.\\. \\(\\d+ more characters\\)$");
    QList<QByteArray> lines = log.split('\n');
    // The log ends with a newline, so the last split piece must be empty.
    QVERIFY(lines.takeLast().isEmpty());
    QCOMPARE(lines.size(), 12); // each collector stops at its first failure
    for (QByteArray line : lines) {
        // Each line must end in CR LF. The CR is removed before matching.
        QVERIFY(line.endsWith('\r'));
        line.chop(1);
        QVERIFY2(whole.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }
}

// At 10 MiB the log becomes getLicData.log.1, the older ones move up and the fourth is dropped,
// once however many collectors log at that moment; the window still finds the run's reason in
// the new, shorter log.
void TestCollectorFaults::fullLogIsRotated()
{
    // Starts with a log just over 10 MiB and three older generations, then runs four collectors at
    // once that each fail and log one line.
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeCommand("echo 'albd down' >&2\nexit 1"));
    const ProgramFolder folder(rig.folder().path());
    const QString log = folder.logFile();
    QVERIFY(QDir().mkpath(folder.dataFolder()));
    const QByteArray line(99, 'x');
    QByteArray full;
    // Each 101-byte line is appended until the size reaches 10 MiB. That takes 103,820 lines, or
    // 10,485,820 bytes.
    while (full.size() < 10 * 1024 * 1024)
        full += line + "\r\n";
    QVERIFY(rig.folder().writeFile("data/getLicData.log", full));
    // Generations 1 to 3 hold short marker texts, so each move can be checked by content.
    for (int n = 1; n <= 3; ++n)
        QVERIFY(rig.folder().writeFile(QStringLiteral("data/getLicData.log.%1").arg(n), "generation " + QByteArray::number(n)));

    QList<QProcess *> collectors;
    // Four collectors are started together, so they may try to rotate at the same moment.
    for (int i = 0; i < 4; ++i) {
        collectors << new QProcess(this);
        rig.start(*collectors.last());
    }
    for (QProcess *p : collectors) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 3);
        delete p;
    }
    // The full log is now .1, and generations 1 and 2 moved up one place. A second rotation would
    // have pushed the full log on to .2.
    QCOMPARE(fileBytes(log + ".1"), full);
    QCOMPARE(fileBytes(log + ".2"), QByteArray("generation 1"));
    QCOMPARE(fileBytes(log + ".3"), QByteArray("generation 2"));
    QVERIFY(!QFile::exists(log + ".4"));
    const QList<QByteArray> lines = fileBytes(log).split('\n');
    // Four log lines plus the empty piece after the final newline.
    QCOMPARE(lines.size(), 4 + 1); // each collector's line, in the new log
    QVERIFY(lines.first().contains("error 3: licence command"));
    // The call is given the size the log had before the run. It must still find this run's reason
    // though the current log is smaller than that.
    QVERIFY(readCollectorFailure(folder.path(), full.size(), QByteArray()).contains(QStringLiteral("albd down")));
}

// A day file's name has no year: a year on, today's name is last year's file. Its samples are
// moved to data/<yyyy>/ before today's first sample, never mixed with them nor lost; a name
// already taken there gets "-2".
void TestCollectorFaults::lastYearsDayFileIsMovedAside()
{
    // The runs below use runAt at set times and need faketime. When it is missing, the test is
    // skipped outside CI.
    if (QStandardPaths::findExecutable("faketime").isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed (Debian package faketime)");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    // archive=off keeps these runs from storing into an archive until the import at the end turns
    // it on.
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=licsim\narchive=off\n"));
    const QByteArray lastYear = "12-14-2025;09:00;licsim;25;3;22;anna\r\n12-14-2025;09:05;licsim;25;4;21;anna bert\r\n";
    QVERIFY(QDir().mkpath(rig.folder().file("data/2025")));
    // This file holds last year's samples under the name the first run's day will use.
    QVERIFY(rig.folder().writeFile("data/curData12_14.txt", lastYear));
    QVERIFY(rig.folder().writeFile("data/curData12_15.txt", "12-15-2025;09:00;licsim;25;1;24;anna\r\n"));
    // A file of the second day's name already exists in the year folder, so that move must pick
    // another name.
    QVERIFY(rig.folder().writeFile("data/2025/curData12_15.txt", "kept\r\n"));

    // The run's day matches the file name but not its year. So the old file must be moved whole to
    // the year folder before the new sample is written.
    QCOMPARE(rig.runAt("2026-12-14 10:00:00"), 0);
    QCOMPARE(fileBytes(rig.folder().file("data/2025/curData12_14.txt")), lastYear);
    QByteArray today = fileBytes(rig.folder().file("data/curData12_14.txt"));
    QVERIFY2(today.startsWith("12-14-2026;10:00;licsim;") && today.count('\n') == 1, today.constData());
    QCOMPARE(rig.runAt("2026-12-14 10:05:00"), 0); // the same day: appended, nothing moved
    QCOMPARE(fileBytes(rig.folder().file("data/curData12_14.txt")).count('\n'), 2);

    // On the next day the year folder's name is taken. The old file lands under the "-2" name, and
    // the existing file keeps its content.
    QCOMPARE(rig.runAt("2026-12-15 10:00:00"), 0);
    QCOMPARE(fileBytes(rig.folder().file("data/2025/curData12_15.txt")), QByteArray("kept\r\n"));
    QCOMPARE(fileBytes(rig.folder().file("data/2025/curData12_15-2.txt")),
             QByteArray("12-15-2025;09:00;licsim;25;1;24;anna\r\n"));
    QVERIFY(fileBytes(rig.folder().file("data/curData12_15.txt")).startsWith("12-15-2026;10:00;licsim;"));

    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    // Each of the two moves logs one line.
    QCOMPARE(int(log.count("held samples of 2025: moved to")), 2);
    QVERIFY2(log.contains("notice: ") && log.contains("2025/curData12_14.txt"), log.constData());

    // The data folder's import reads the year's folder too: last year's samples reach the archive.
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\nhost=licsim\narchive=sqlite\n"));
    // --import now reads both the data folder and the year folder, and archive=sqlite lets it
    // store the samples.
    QCOMPARE(rig.run({"--import"}), 0);
    SampleArchive archive;
    ArchiveLocation location;
    location.kind = ArchiveLocation::Kind::Sqlite;
    location.sqlitePath = ProgramFolder(rig.folder().path()).archiveFile();
    QString error;
    QVERIFY2(archive.openForReading(location, 10000, &error), qPrintable(error));
    QVector<UsagePoint> points;
    // EachSample gives every stored sample over the two days, one point per day-file line.
    QVERIFY2(archive.series("licsim", QDate(2025, 12, 14), QDate(2025, 12, 15), Granularity::EachSample, points, &error),
             qPrintable(error));
    // 12-14 09:00 and 09:05, and 12-15 09:00 from the "-2" file the move made; "kept" is no sample.
    QCOMPARE(points.size(), 3);
    // The last point is the later day's 09:00 sample with 1 in use, compared as UTC.
    QCOMPARE(points.last().start, QDateTime(QDate(2025, 12, 15), QTime(9, 0), Qt::UTC));
    QCOMPARE(points.last().inUse, 1);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, whose event loop the QTRY waits and
// ProcessRunner's finished signal need.
QTEST_GUILESS_MAIN(TestCollectorFaults)
#include "tst_collectorfaults.moc"
