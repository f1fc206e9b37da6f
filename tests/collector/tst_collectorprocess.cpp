// Runs the built getLicData in a throw-away program folder, with a fake licence command on PATH.
#include "CiSkip.h"
#include "CollectorRig.h"
#include "FileBytes.h"
#include "collector/CollectorOptions.h"
#include "data/DayFile.h"
#include "data/LicFileReader.h"
#include "data/LicLineWriter.h"
#include "collector/MonthFile.h"
#include "data/ProgramFolder.h"

#include <QProcess>
#include <QLockFile>
#include <QStandardPaths>
#include <QTest>

using namespace seatwatch;

class TestCollectorProcess : public QObject {
    Q_OBJECT
private slots:
    void sampleLandsInTodaysFileAndReadsBack();
    void failureWritesNoLine_data();
    void failureWritesNoLine();
    void concurrentCollectorsKeepLinesWhole();
    void dataLockWaitEndsAtTheDeadline();
    void commandLineAnswersOnItsOwnStreams_data();
    void commandLineAnswersOnItsOwnStreams();
    void importReadsTheDataFolderOrTheOneGiven_data();
    void importReadsTheDataFolderOrTheOneGiven();
};

namespace {

QByteArray fixture(const QString &name)
{
    return fileBytes(QFINDTESTDATA("../fixtures/reports/" + name));
}

LicData manyUsersSample(const QString &date, const QString &time)
{
    LicData d;
    d.TDate = date;
    d.TTime = time;
    d.LicHost = QStringLiteral("lichost01");
    d.MaxLicense = 25;
    d.CurrentUsers = 12;
    d.AvailableLicense = 13;
    d.ActiveUsers = QStringLiteral("abauer bchen cdiaz dedwards efischer fgarcia ghansen hito ijansen jkowalski "
                                   "klarsen lmeyer");
    return d;
}

const QByteArray conf = "# as at the customer's site\ncommand=clearlicense\nhost=lic01\nproduct=ClearCase\n";

} // namespace

void TestCollectorProcess::sampleLandsInTodaysFileAndReadsBack()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeReportCommand(fixture("many_users.txt")));
    QVERIFY(QDir(rig.folder().file("data")).removeRecursively()); // the collector makes data/ itself

    // At a fixed clock, so that no run crosses midnight or a minute's end between its start and
    // the test's look.
    if (QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty())
        SKIP_OUTSIDE_CI("faketime is not installed");
    const QDate day(2026, 3, 10);
    QCOMPARE(rig.runAt(QStringLiteral("2026-03-10 10:15:30")), 0);

    const QByteArray bytes = fileBytes(ProgramFolder(rig.folder().path()).dayFile(day));
    const LicData expected = manyUsersSample(QStringLiteral("03-10-2026"), QStringLiteral("10:15"));
    QCOMPARE(bytes, formatLicLine(expected));

    LicTable table;
    QVERIFY(readLicFile(ProgramFolder(rig.folder().path()).dayFile(day), table).ok);
    QCOMPARE(table, LicTable{expected});
    QCOMPARE(fileBytes(ProgramFolder(rig.folder().path()).monthFile(day)), formatLicLine(monthRecord(expected, day)));
    QVERIFY(!QFile::exists(rig.folder().file("data/getLicData.log")));
}

void TestCollectorProcess::failureWritesNoLine_data()
{
    QTest::addColumn<QByteArray>("command"); // empty: no command on PATH
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("logPart");

    QTest::newRow("command missing") << QByteArray() << conf << 3 << "\"clearlicense\" not found on PATH";
    QTest::newRow("command fails") << QByteArray("echo 'cannot contact albd' >&2\nexit 1") << conf << 3
                                   << "ended with exit code 1: cannot contact albd";
    QTest::newRow("command hangs") << QByteArray("exec sleep 20") << conf + "timeout=1\n" << 3
                                   << "timed out after 1 s";
    QTest::newRow("command outlasts run_deadline") << QByteArray("exec sleep 20") << conf + "run_deadline=1\n" << 3
                                                   << "the run's deadline (run_deadline=1 s) was reached";
    QTest::newRow("garbage report") << "cat <<'END'\n" + fixture("garbage.txt") + "END" << conf << 4
                                    << "unreadable licence report";
    QTest::newRow("report lacks a count") << "cat <<'END'\n" + fixture("missing_counts.txt") + "END" << conf << 4
                                          << "lacks the available count";
}

void TestCollectorProcess::failureWritesNoLine()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, settings);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", settings));
    if (!command.isEmpty())
        QVERIFY(rig.writeCommand(command));

    const QDate today = QDate::currentDate();
    const QString dayFile = ProgramFolder(rig.folder().path()).dayFile(today);
    const QByteArray earlier = "12-05-2026;09:00;lichost01;25;3;22;a b c\r\n12-05-2026;09:10;lichost01;25;4;21;a b c d";
    QVERIFY(rig.folder().writeFile("data/" + QFileInfo(dayFile).fileName(), earlier));

    QTEST(rig.run(), "exitCode");
    QCOMPARE(fileBytes(dayFile), earlier);
    QVERIFY(!QFile::exists(ProgramFolder(rig.folder().path()).monthFile(today)));
    QFETCH(QString, logPart);
    const QString log = QString::fromUtf8(fileBytes(rig.folder().file("data/getLicData.log")));
    QVERIFY2(log.contains(logPart), qPrintable(log));
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d error \\d: [^\r\n]+\r\n$").match(log).hasMatch(),
             qPrintable(log));
}

void TestCollectorProcess::concurrentCollectorsKeepLinesWhole()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf));
    QVERIFY(rig.writeReportCommand(fixture("many_users.txt")));

    QProcess first, second;
    rig.start(first, {"--repeat", "200"});
    rig.start(second, {"--repeat", "200"});
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    const QDate today = QDate::currentDate();
    const QByteArray bytes = fileBytes(ProgramFolder(rig.folder().path()).dayFile(today));
    QList<QByteArray> lines = bytes.split('\n');
    QVERIFY(lines.takeLast().isEmpty()); // the file ends with a line end
    QCOMPARE(lines.size(), 400);
    for (QByteArray line : lines) {
        line += '\n';
        const QString time = QString::fromLatin1(line.mid(11, 5));
        const LicData expected = manyUsersSample(QString::fromLatin1(line.left(10)), time);
        QCOMPARE(line, formatLicLine(expected));
    }
    LicTable month;
    QVERIFY(readLicFile(ProgramFolder(rig.folder().path()).monthFile(today), month).ok);
    QCOMPARE(month.size(), 1);
    QCOMPARE(int(month[0].CurrentUsers), 12);
}

// Another process holds the data folder's lock far longer than run_deadline: the collector
// gives up at the deadline, not after the lock's own 10 s, and says why.
void TestCollectorProcess::dataLockWaitEndsAtTheDeadline()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", conf + "run_deadline=1\ntimeout=60\n"));
    QVERIFY(rig.writeReportCommand(fixture("many_users.txt")));
    QLockFile held(rig.folder().file("data/getLicData.lock"));
    QVERIFY(held.tryLock(0));
    QCOMPARE(rig.run(), 5);
    const QByteArray log = fileBytes(rig.folder().file("data/getLicData.log"));
    QVERIFY2(log.contains("too long (run_deadline=1 s reached)"), log.constData());
    QVERIFY(!QFile::exists(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate())));
}

void TestCollectorProcess::commandLineAnswersOnItsOwnStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart"); // standard output starts with it (empty: stays empty)
    QTest::addColumn<QByteArray>("errStart"); // standard error starts with it (empty: stays empty)

    const QByteArray usage = "Usage: getLicData [options] [folder]\n";
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << 0 << collectorVersionLine().toUtf8() + '\n'
                             << QByteArray();
    QTest::newRow("unknown argument") << QStringList{"--now"} << 1 << QByteArray()
                                      << "getLicData: unknown argument \"--now\"\n\n" + usage;
    QTest::newRow("bad value") << QStringList{"--backfill", "400"} << 1 << QByteArray()
                               << "getLicData: --backfill needs a number in 0..366\n\n" + usage;
    QTest::newRow("folder without --import") << QStringList{"old"} << 1 << QByteArray()
                                             << "getLicData: unknown argument \"old\"\n\n" + usage;
}

// Help and version on standard output, mistakes on standard error with the usage; none of them
// reads getLicData.conf (broken here, which would exit 2), samples or writes the log.
void TestCollectorProcess::commandLineAnswersOnItsOwnStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, outStart);
    QFETCH(QByteArray, errStart);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "timeout=x\n"));
    QProcess p;
    rig.start(p, arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QTEST(p.exitCode(), "exitCode");
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(outStart.isEmpty() ? out.isEmpty() : out.startsWith(outStart), out.constData());
    QVERIFY2(errStart.isEmpty() ? err.isEmpty() : err.startsWith(errStart), err.constData());
    QVERIFY(out.isEmpty() || out.endsWith('\n'));
    QVERIFY(QDir(rig.folder().file("data")).entryList(QDir::Files).isEmpty());
}

void TestCollectorProcess::importReadsTheDataFolderOrTheOneGiven_data()
{
    QTest::addColumn<QStringList>("arguments"); // "{old}": the other folder
    QTest::addColumn<QByteArray>("imported");

    QTest::newRow("data folder") << QStringList{"--import"} << QByteArray("imported 2 sample(s) from 1 file(s)");
    QTest::newRow("folder given") << QStringList{"--import", "{old}"}
                                  << QByteArray("imported 3 sample(s) from 2 file(s)");
    QTest::newRow("folder before the flag") << QStringList{"{old}", "--import"}
                                            << QByteArray("imported 3 sample(s) from 2 file(s)");
}

void TestCollectorProcess::importReadsTheDataFolderOrTheOneGiven()
{
    QFETCH(QStringList, arguments);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("data/curData12_5.txt", "12-05-2026;09:00;lic01;40;3;37;a\r\n"
                                                           "12-05-2026;09:10;lic01;40;4;36;a b\r\n"));
    QVERIFY(QDir(rig.folder().path()).mkdir("old days"));
    QVERIFY(rig.folder().writeFile("old days/curData11_3.txt", "11-03-2026;09:00;lic01;40;1;39;a\r\n"));
    QVERIFY(rig.folder().writeFile("old days/curData11_4.txt", "11-04-2026;09:00;lic01;40;1;39;a\r\n"
                                                               "11-04-2026;09:10;lic01;40;2;38;a b\r\n"));
    arguments.replaceInStrings("{old}", rig.folder().file("old days"));
    QProcess p;
    rig.start(p, arguments);
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
    QFETCH(QByteArray, imported);
    QVERIFY2(out.startsWith(imported), out.constData());
    QVERIFY(QFile::exists(rig.folder().file("data/archive.sqlite")));
}

QTEST_GUILESS_MAIN(TestCollectorProcess)
#include "tst_collectorprocess.moc"
