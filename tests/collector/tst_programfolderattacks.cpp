// Nobody gets in through the program folder: a second, unprivileged account that may write the
// data folder plants links and FIFOs at every file the real collector and the window's renderer
// use, and each is refused with its exit code and reason, without hanging, leaving the planted
// thing and its target as they were. Replacing never turns a device into a file, and the
// command-line tools skip what is no regular file and read big day files in bounded memory.
#include "CiSkip.h"
#include "CollectorRig.h"
#include "PlantedPath.h"
#include "SecondAccount.h"
#include "collector/MonthFile.h"
#include "data/DayFile.h"
#include "data/ProgramFolder.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace seatwatch;

namespace {

// Plants "link" (to target) or "fifo" at path as the account itself, with its own rights, into
// folders shared with its group, as a colleague sharing the data folder could.
bool plantAs(const SecondAccount &account, const QString &kind, const QString &path, const QString &target = {})
{
    // Any kind other than "fifo" plants a symbolic link, so the "zero" and "dangling" rows only
    // change the target that is passed in. Running through /usr/bin/env lets the account find
    // mkfifo and ln on its own PATH.
    const QStringList command = kind == "fifo" ? QStringList{"mkfifo", path} : QStringList{"ln", "-s", target, path};
    return account.run(QStringLiteral("/usr/bin/env"), command, nullptr);
}

// runProgram sets code to -2 when the program crashed instead of exiting. After a hang, out and
// err stay empty.
struct Run {
    int code = -1; // -1: still running after the deadline (a hang)
    QByteArray out;
    QByteArray err;
};

// The offscreen platform lets the window's binary render a chart with no display. The working
// folder is the system temp folder unless a test gives another one.
Run runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = QDir::tempPath(),
               int deadlineMs = 60000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder);
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(deadlineMs)) {
        // After the kill, an unbounded wait reaps the process, so nothing keeps running once the
        // test moves on.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash gets -2 so it is not taken for a hang. Checks of "r.code != -1" pass on a crash, and
    // the exit-code compare that follows then fails.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Every file below folder whose bytes hold text (links and special files are not opened).
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    // NoSymLinks matters here: without it, the link planted at the secret would itself hold the
    // key's text and fail the check even when the collector copied nothing.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        // describe gives the kind and then the bytes for a regular file, for example "file PRIVATE
        // KEY of another user\n" for the secret, so contains searches the content.
        if (planted::describe(name).contains(text))
            found << name;
    }
    return found;
}

// Each test compares the secret against exactly these bytes, so any write through a planted link
// shows up.
const QByteArray Secret = "PRIVATE KEY of another user\n";

} // namespace

// The account and both temporary folders live for the whole class. initTestCase creates the
// account once, and every test plants as that same account.
class TestProgramFolderAttacks : public QObject {
    Q_OBJECT
    SecondAccount m_account;
    QTemporaryDir m_private; // root's own: the secret, and where dangling links point
    // This folder holds the two-line sample day file written once in initTestCase, which the
    // renderer and import tests copy from.
    QTemporaryDir m_samples;

    QString secret() const { return m_private.filePath("id_key"); }
    QString rootOnly(const QString &name) const { return m_private.filePath(name); }

    // A collector's program folder whose data folders the second account may write.
    bool shareProgramFolder(const CollectorRig &rig) const
    {
        // The owner keeps full rights, while group and others may only enter and read the top
        // folder. The account gets write access through share on data and data/Month alone, so it
        // can plant only in those two folders.
        return QFile::setPermissions(rig.folder().path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                              | QFile::ExeOther)
            && m_account.share(rig.folder().file("data")) && m_account.share(rig.folder().file("data/Month"));
    }
    // This name is the same as the day file the renderer test reads in data, so a copy of the
    // sample lands where the renderer looks.
    QString sampleFile() const { return m_samples.filePath("curData12_5.txt"); }

private slots:
    void initTestCase();
    void collectorRefusesPlantedFiles_data();
    void collectorRefusesPlantedFiles();
    void rendererRefusesWhatIsNoRegularFile_data();
    void rendererRefusesWhatIsNoRegularFile();
    void metricsNeverReplaceADevice();
    void reportRefusesAFifoAndKeepsTheLogOut();
    void importSkipsWhatItCannotRead();
    void bigDayFilesInBoundedMemory();
};

void TestProgramFolderAttacks::initTestCase()
{
    for (const char *tool : {"useradd", "userdel", "runuser", "mknod"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            SKIP_OUTSIDE_CI(QStringLiteral("%1 is not installed").arg(tool));
    }
    // Creating users with useradd and device nodes with mknod needs an effective user ID of 0.
    if (::geteuid() != 0)
        SKIP_OUTSIDE_CI("making a second account and device nodes needs root");
    // A failed verify in initTestCase stops every test function of the class, so no planting is
    // tried without the account.
    QVERIFY2(m_account.created(), qPrintable(m_account.reason()));
    QVERIFY(m_private.isValid() && m_samples.isValid());
    QFile key(secret());
    // The size check catches a short write, because later comparisons expect these exact bytes.
    QVERIFY(key.open(QIODevice::WriteOnly) && key.write(Secret) == Secret.size());
    key.close();
    QFile samples(sampleFile());
    QVERIFY(samples.open(QIODevice::WriteOnly));
    // Two CRLF lines of seven fields. Together with the one-line late file in the import test,
    // they give the "3 sample(s) from 2 file(s)" that the import test expects.
    samples.write("12-05-2026;09:30;lic01;40;12;28;ann bob\r\n12-05-2026;09:45;lic01;40;15;25;ann bob cy\r\n");
}

void TestProgramFolderAttacks::collectorRefusesPlantedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("exitCode");
    // The simulated run writes today's day and month files. Building the paths with an empty root
    // and keeping only the file name makes each row independent of the rig's folder.
    const QDate today = QDate::currentDate();
    const QString day = QFileInfo(ProgramFolder("").dayFile(today)).fileName();
    const QString month = "Month/" + QFileInfo(ProgramFolder("").monthFile(today)).fileName();
    // Rows not about the archive turn it off, so the run reaches the planted file and not the
    // archive. For example, the alert rows get "archive=off\nalert_at=90%\n".
    const QByteArray off = "archive=off\n", alert = off + "alert_at=90%\n", sqlite = "archive=sqlite\n",
                     metrics = off + "metrics_file=data/seatwatch.prom\n";
    QTest::newRow("day file, link to a private key") << day << "link" << off << 5;
    QTest::newRow("day file, fifo") << day << "fifo" << off << 5;
    QTest::newRow("month file, link to a private key") << month << "link" << off << 5;
    QTest::newRow("month file, fifo") << month << "fifo" << off << 5;
    QTest::newRow("month file, link to /dev/zero") << month << "zero" << off << 5;
    QTest::newRow("alert state, link to a private key") << "getLicData.alert" << "link" << alert << 7;
    QTest::newRow("alert state, fifo") << "getLicData.alert" << "fifo" << alert << 7;
    QTest::newRow("log, link into a root-only folder") << "getLicData.log" << "dangling" << off << 5;
    QTest::newRow("log, fifo") << "getLicData.log" << "fifo" << off << 5;
    QTest::newRow("lock, link to a private key") << "getLicData.lock" << "link" << off << 5;
    QTest::newRow("lock, fifo") << "getLicData.lock" << "fifo" << off << 5;
    QTest::newRow("archive, dangling link") << "archive.sqlite" << "dangling" << sqlite << 6;
    QTest::newRow("archive, fifo") << "archive.sqlite" << "fifo" << sqlite << 6;
    QTest::newRow("archive journal, link") << "archive.sqlite-wal" << "link" << sqlite << 6;
    QTest::newRow("metrics file, link to a private key") << "seatwatch.prom" << "link" << metrics << 8;
}

void TestProgramFolderAttacks::collectorRefusesPlantedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QByteArray, settings);
    QFETCH(int, exitCode);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\n" + settings));
    QVERIFY(shareProgramFolder(rig));
    const QString path = rig.folder().file("data/" + file);
    // "link" points at the key, and "zero" points at /dev/zero. "dangling" points at a name in the
    // private folder that is never created. A fifo ignores the target.
    const QString target = kind == "link" ? secret() : kind == "zero" ? "/dev/zero" : rootOnly("planted " + file);
    QVERIFY(plantAs(m_account, kind == "fifo" ? "fifo" : "link", path, target));
    // This snapshot lets the test prove afterwards that the collector neither removed nor replaced
    // the planted file.
    const QByteArray before = planted::describe(path);

    QProcess p;
    rig.start(p);
    // Opening a FIFO that has no writer blocks, so a collector that opened it would hit this
    // deadline.
    QVERIFY2(p.waitForFinished(60000), "the collector hangs");
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == exitCode, err.constData());
    QVERIFY2(err.contains(QFileInfo(path).fileName().toUtf8()) && err.contains("not a regular file"), err.constData());
    QCOMPARE(planted::describe(path), before);
    QCOMPARE(planted::describe(secret()), "file " + Secret);
    // For a dangling link this proves that the collector did not create the target by writing
    // through the link.
    QCOMPARE(planted::describe(rootOnly("planted " + file)), QByteArray("missing"));
    QCOMPARE(filesHolding(rig.folder().path(), "PRIVATE KEY"), QStringList());
    if (exitCode > 5) // the sample itself was stored
        QVERIFY(planted::describe(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate())).contains(";licsim;"));
}

void TestProgramFolderAttacks::rendererRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("plantAt"); // "input" or "output"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("day file, link to a private key") << "input" << "link" << 3;
    QTest::newRow("day file, fifo") << "input" << "fifo" << 3;
    QTest::newRow("output, device node like /dev/null") << "output" << "device" << 4;
    QTest::newRow("output, link to a private key") << "output" << "link" << 4;
    QTest::newRow("output, fifo") << "output" << "fifo" << 4;
}

void TestProgramFolderAttacks::rendererRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, plantAt);
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(shareProgramFolder(rig));
    const QString day = rig.folder().file("data/curData12_5.txt");
    // The device is made by root in a private folder: no other account could make one.
    const QString output = plantAt == "input" ? rig.folder().file("chart.png") : rootOnly("chart " + kind + ".png");
    QString planted = plantAt == "input" ? day : output;
    if (plantAt == "input") {
        // plantAs ignores the target for a fifo and links to the secret for "link".
        QVERIFY(plantAs(m_account, kind, day, secret()));
    } else {
        // The real day file is copied in first, so the renderer gets past its input and reaches
        // the planted output.
        QVERIFY(QFile::copy(sampleFile(), day));
        // planted::plant runs as root, which is the only way the device row can be made.
        QVERIFY(planted::plant(kind, output, secret()));
    }
    const QByteArray before = planted::describe(planted);

    const Run r = runProgram(QStringLiteral(SEATWATCH_BIN), {"--render", day, "--output", output});
    QVERIFY2(r.code != -1, "the renderer hangs");
    QVERIFY2(r.code == exitCode, r.err.constData());
    QVERIFY2(r.err.contains(QFileInfo(planted).fileName().toUtf8()) && r.err.contains("not a regular file"), r.err.constData());
    QCOMPARE(planted::describe(planted), before);
    QCOMPARE(planted::describe(secret()), "file " + Secret);
    if (plantAt == "input")
        QCOMPARE(planted::describe(output), QByteArray("missing"));
}

void TestProgramFolderAttacks::metricsNeverReplaceADevice()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    const QString node = rootOnly("metrics node");
    // The node sits in the root-only folder and the collector runs as root, so only the
    // collector's own check can keep the node from being replaced.
    QVERIFY(planted::plant("device", node));
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\narchive=off\nmetrics_file=" + node.toUtf8() + "\n"));
    QByteArray err;
    // Exit code 8 still comes with the day file written, as the last check shows: the metrics
    // refusal does not stop sampling.
    QCOMPARE(rig.run({}, &err), 8);
    QVERIFY2(err.contains("metrics node: it is a device, not a regular file"), err.constData());
    // This is the same device as before the run, not a regular file left in its place.
    QCOMPARE(planted::describe(node), QByteArray("device 1:3"));
    QVERIFY(planted::describe(ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate())).contains(";licsim;"));
}

void TestProgramFolderAttacks::reportRefusesAFifoAndKeepsTheLogOut()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(shareProgramFolder(rig));
    const QString day = ProgramFolder(rig.folder().path()).dayFile(QDate::currentDate());
    QVERIFY(plantAs(m_account, "fifo", day));
    Run r = runProgram(rig.collectorPath(), {"--report"});
    QVERIFY2(r.code != -1, "--report hangs on a FIFO");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QFileInfo(day).fileName().toUtf8() + ": it is a FIFO, not a regular file"), r.err.constData());
    // Month 13 makes the date invalid, so this second --report run fails on its arguments and not
    // on the file.
    r = runProgram(rig.collectorPath(), {"--report", "--date", "2026-13-01"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("--date needs a date"), r.err.constData());
    // Neither failed --report run may create the collector's log.
    QCOMPARE(planted::describe(rig.folder().file("data/getLicData.log")), QByteArray("missing"));
    QCOMPARE(planted::describe(day), QByteArray("fifo"));
}

void TestProgramFolderAttacks::importSkipsWhatItCannotRead()
{
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\n"));
    QTemporaryDir folder;
    QVERIFY(QFile::copy(sampleFile(), folder.filePath("curData12_5.txt")));
    // The folder holds four day files: the two-line sample, a FIFO, a link to the key, and one
    // line in the later file. Only the two regular files count, which gives "3 sample(s) from 2
    // file(s)" with 2 unreadable.
    QVERIFY(planted::plant("fifo", folder.filePath("curData12_6.txt")));
    QVERIFY(planted::plant("link", folder.filePath("curData12_7.txt"), secret()));
    QFile late(folder.filePath("curData12_8.txt"));
    QVERIFY(late.open(QIODevice::WriteOnly));
    late.write("12-08-2026;10:00;lic01;40;30;10;dan\r\n");
    late.close();

    const Run r = runProgram(rig.collectorPath(), {"--import", folder.path()});
    QVERIFY2(r.code != -1, "--import hangs on a FIFO");
    QVERIFY2(r.code == 6, r.err.constData());
    QVERIFY2(r.out.startsWith("imported 3 sample(s) from 2 file(s); skipped 0 line(s) and 2 unreadable file(s)"),
             r.out.constData());
    QVERIFY2(r.out.contains("skipped curData12_6.txt: it is a FIFO, not a regular file"), r.out.constData());
    QVERIFY2(r.out.contains("skipped curData12_7.txt: it is a symbolic link, not a regular file"), r.out.constData());
    // The skipped files also make the run end with code 6, and the log records that as "error 6".
    QVERIFY2(rig.folder().readFile("data/getLicData.log").contains("error 6: import finished, but 2 day file(s) could "
                                                                   "not be read and were skipped"),
             r.err.constData());
}

void TestProgramFolderAttacks::bigDayFilesInBoundedMemory()
{
#ifdef SEATWATCH_SANITIZED
    // AddressSanitizer keeps freed memory in quarantine, so the peak says nothing about the
    // reader; the same bound is checked in the normal build. Skipped before the 40 MB file is
    // written.
    QSKIP("peak memory is not measured under AddressSanitizer");
#endif
    // The collector is run through /usr/bin/time by that exact path, so the test looks only in
    // /usr/bin.
    if (QStandardPaths::findExecutable("time", {"/usr/bin"}).isEmpty())
        SKIP_OUTSIDE_CI("/usr/bin/time is not installed");
    CollectorRig rig;
    QVERIFY(rig.setUp());
    QVERIFY(rig.folder().writeFile("getLicData.conf", "mode=simulate\n"));
    // A million lines of one day (40 MB): what the whole file would take in memory is many
    // times the bound below, a line at a time takes a few megabytes.
    const QDate day(2026, 12, 5);
    QFile file(ProgramFolder(rig.folder().path()).dayFile(day));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The line's parts are made once: a million of each made anew was most of the test's time.
    QVector<QByteArray> times, counts;
    for (int m = 0; m < 1440; ++m)
        times.append("12-05-2026;" + QTime(0, 0).addSecs(60 * m).toString("HH:mm").toLatin1() + ";lic");
    for (int n = 0; n < 41; ++n)
        counts.append(";40;" + QByteArray::number(n) + ";" + QByteArray::number(40 - n) + ";ann bob cy\r\n");
    QByteArray chunk;
    for (int i = 0; i < 1000000; ++i) {
        chunk.append(times[i % 1440]).append(char('0' + i % 7)).append(counts[i % 41]);
        // Writing out every 1 MiB keeps the test's own memory small while it builds the 40 MB
        // file.
        if (chunk.size() > (1 << 20)) {
            QVERIFY(file.write(chunk) == chunk.size());
            chunk.clear();
        }
    }
    QVERIFY(file.write(chunk) == chunk.size());
    file.close();

    // The bound is 102400 KiB, or 100 MiB, compared with GNU time's %M, which is given in KiB.
    constexpr int BoundKiB = 100 * 1024;
    for (const QStringList &arguments : {QStringList{"--report", "--date", "2026-12-05"}, QStringList{"--import"}}) {
        // Running in the program folder gives the tools that folder as their working folder. The
        // larger deadline allows for reading 40 MB.
        const Run r = runProgram("/usr/bin/time", QStringList{"-f", "maxrss %M", rig.collectorPath()} + arguments,
                                 rig.folder().path(), 240000);
        QVERIFY2(r.code == 0, r.err.constData());
        // The collector's own messages come before time's line on stderr, so the text is taken
        // after the last "maxrss ".
        const QByteArray rss = r.err.mid(r.err.lastIndexOf("maxrss ") + 7).trimmed();
        QVERIFY2(rss.toInt() > 0 && rss.toInt() < BoundKiB,
                 qPrintable(arguments.join(' ') + ": " + QString::fromLatin1(rss) + " KiB at most"));
    }
}

QTEST_GUILESS_MAIN(TestProgramFolderAttacks)
#include "tst_programfolderattacks.moc"
