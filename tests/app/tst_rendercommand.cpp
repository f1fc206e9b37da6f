// "seatwatch --render" as a cron job runs it: a real process with no display and no platform
// chosen in its environment, judged by its exit code, its standard error and the file it leaves.
#include "TempProgramFolder.h"
#include "util/AboutTexts.h"
#include "util/SingleInstance.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTest>

namespace {
// Outcome of one child run. exitCode stays -1, and out and err stay empty, when the process did
// not finish within the wait or did not exit normally, so any QCOMPARE of exitCode against 0, 2, 3
// or 4 fails for a hang or a crash.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// display: the display and platform variables the run gets instead of none.
Run runSeatwatch(const QStringList &arguments, const QProcessEnvironment &display = {})
{
    QProcess process;
    // Starts from the test's own environment and removes the platform and display variables, so
    // the child sees no display, as under cron.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    // Added after the removal, so a caller's DISPLAY or QT_QPA_PLATFORM reaches the child even
    // though the loop above strips them.
    for (const QString &name : display.keys())
        env.insert(name, display.value(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SEATWATCH_BIN), arguments);
    Run run;
    // Waits up to 120000 ms. On a timeout or an abnormal exit, the default Run is returned, and
    // its output is never read.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A day of n samples, every 26th with all 25 licences in use.
QByteArray dayOfSamples(int n)
{
    // Sample i is stamped 07:00 plus i minutes: hour 7 + i/60, minute i%60. Its count fields are
    // i%26 and 25 - i%26, so they always sum to the 25 total. Example: i = 61 gives
    // "08:01;…;25;9;16", and i = 25 gives 25 and 0.
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += QStringLiteral("12-05-2026;%1:%2;licsrv.example.com;25;%3;%4;anna bert\r\n")
                     .arg(7 + i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 26)
                     .arg(25 - i % 26)
                     .toLatin1();
    return bytes;
}
} // namespace

// Each slot starts seatwatch as a child process and checks only what it leaves behind: exit code,
// standard output and error, and the files in m_folder.
class TestRenderCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesPictureOfAskedSize_data();
    void writesPictureOfAskedSize();
    void writesTheFormatTheNameNames_data();
    void writesTheFormatTheNameNames();
    void legendCanBeLeftOut();
    void worksBesideARunningWindow();
    void errorsAreOneLineAndLeaveNoFile_data();
    void errorsAreOneLineAndLeaveNoFile();
    void failedRenderKeepsAnEarlierPicture();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();

private:
    TempProgramFolder m_folder; // a blank in its path, as users' folders have
    // Absolute path of the day file written once in initTestCase. Every render test reads it, and
    // errorsAreOneLineAndLeaveNoFile checks it is byte for byte unchanged after each failing run.
    QString m_day;
};

void TestRenderCommand::initTestCase()
{
    // 501 samples, from 07:00 to 15:20 (i = 500 gives hour 7 + 8 and minute 20).
    QVERIFY(m_folder.writeFile(QStringLiteral("data/curData12_5.txt"), dayOfSamples(501)));
    m_day = m_folder.file(QStringLiteral("data/curData12_5.txt"));
    // A directory with a picture's name, so the "output is a folder" row has something to collide
    // with.
    QVERIFY(QDir().mkpath(m_folder.file(QStringLiteral("folder.png"))));
}

void TestRenderCommand::writesPictureOfAskedSize_data()
{
    QTest::addColumn<QStringList>("sizeArguments");
    QTest::addColumn<QSize>("size");
    // 817x305 is the size when --size is absent. The other tests expect it too.
    QTest::newRow("default") << QStringList() << QSize(817, 305);
    QTest::newRow("asked") << QStringList{"--size", "1200x480"} << QSize(1200, 480);
    // The --size=value spelling must work like the separate-argument one.
    QTest::newRow("small") << QStringList{"--size=320x200"} << QSize(320, 200);
}

void TestRenderCommand::writesPictureOfAskedSize()
{
    QFETCH(QStringList, sizeArguments);
    QFETCH(QSize, size);
    // The blank in the name checks that a path with a space arrives as one argument.
    const QString png = m_folder.file(QStringLiteral("yesterday chart.png"));
    const Run run = runSeatwatch(QStringList{"--render", m_day, "--output", png} + sizeArguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QImage image(png, "png");
    QCOMPARE(image.size(), size);
    // The grey title strip at the top left, and the chart (not one blank colour) under it.
    QCOMPARE(image.pixelColor(3, 5), QColor(0x80, 0x80, 0x80));
    // Drops the top 30 rows, the title strip. More than 5 palette colours after indexing means the
    // rest is drawn, not one flat fill.
    const QImage chart = image.copy(0, 30, size.width(), size.height() - 30);
    QVERIFY(chart.convertToFormat(QImage::Format_Indexed8).colorCount() > 5);
    // Every row writes the same name. Removing it stops a later row from passing on a picture an
    // earlier row left.
    QVERIFY(QFile::remove(png));
}

void TestRenderCommand::writesTheFormatTheNameNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QByteArray>("format");
    // The opening bytes of each format's files. Checking them tests the content, not just the
    // extension.
    const QByteArray jpeg("\xFF\xD8\xFF", 3);
    const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QTest::newRow("chart.jpg") << "chart.jpg" << jpeg << QByteArray("jpeg");
    // Upper-case extensions must choose the same format as lower-case ones.
    QTest::newRow("chart.JPEG") << "chart.JPEG" << jpeg << QByteArray("jpeg");
    QTest::newRow("chart.png") << "chart.png" << png << QByteArray("png");
    QTest::newRow("chart.PNG") << "chart.PNG" << png << QByteArray("png");
}

void TestRenderCommand::writesTheFormatTheNameNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(QByteArray, format);
    const QString output = m_folder.file(name);
    const Run run = runSeatwatch({"--render", m_day, "--output", output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(magic.size()), magic);
    written.close();
    // A whole picture of the default size, in that format.
    QImageReader reader(output);
    // Besides the magic bytes, the file must decode fully at the default size as that format.
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.read().size(), QSize(817, 305));
    QVERIFY(QFile::remove(output));
}

void TestRenderCommand::legendCanBeLeftOut()
{
    const QString with = m_folder.file(QStringLiteral("with.png"));
    const QString without = m_folder.file(QStringLiteral("without.png"));
    QCOMPARE(runSeatwatch({"--render", m_day, "--output", with}).exitCode, 0);
    // Both runs use the default size, so pixels at the same coordinates can be compared.
    QCOMPARE(runSeatwatch({"--render", m_day, "--output", without, "--no-legend"}).exitCode, 0);
    const QImage a(with), b(without);
    QCOMPARE(a.size(), b.size());
    // Without the legend the plot takes the pane's place: its right part holds bars, not labels.
    const int x = a.width() - 60;
    int differing = 0;
    for (int y = 40; y < a.height() - 20; ++y)
        differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    QVERIFY2(differing > 20, qPrintable(QString::number(differing)));
}

void TestRenderCommand::worksBesideARunningWindow()
{
    // The window's single-instance lock, held as an open window holds it.
    seatwatch::SingleInstance window(QStringLiteral(SEATWATCH_BIN));
    // The lock must be taken here, or the test would not prove that the render runs while it is
    // held.
    QVERIFY(window.tryAcquire());
    const QString png = m_folder.file(QStringLiteral("beside.png"));
    const Run run = runSeatwatch({"--render", m_day, "--output", png});
    QCOMPARE(run.exitCode, 0);
    // Exit 0 alone is not enough: a whole default-size picture must exist beside the held lock.
    QCOMPARE(QImage(png).size(), QSize(817, 305));
}

void TestRenderCommand::errorsAreOneLineAndLeaveNoFile_data()
{
    QTest::addColumn<QString>("sampleFile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("named");  // the file the message must name
    QTest::addColumn<QString>("reason"); // and a word of its reason
    const QString out = QStringLiteral("out.png");
    // Relative sample and output names are resolved under m_folder, and QFINDTESTDATA paths are
    // used as given. Across the rows, exit 3 marks an unreadable sample file, 4 an unwritable
    // output and 2 a bad command line.
    QTest::newRow("missing sample file") << "data/curData12_6.txt" << out << QStringList() << 3 << "data/curData12_6.txt"
                                         << "No such file";
    QTest::newRow("bad line") << QFINDTESTDATA("../fixtures/reader/bad_count_line4.txt") << out << QStringList() << 3
                              << "bad_count_line4.txt" << "line 4";
    QTest::newRow("empty sample file") << QFINDTESTDATA("../fixtures/reader/empty.txt") << out << QStringList() << 3
                                       << "empty.txt" << "no samples";
    QTest::newRow("output folder missing") << "data/curData12_5.txt" << "no such folder/out.png" << QStringList() << 4
                                           << "no such folder/out.png" << "No such file";
    QTest::newRow("output is a folder") << "data/curData12_5.txt" << "folder.png" << QStringList() << 4 << "folder.png"
                                        << "it is a folder, not a regular file";
    // Only the formats the name names are written; never PNG bytes under another format's name.
    for (const char *name : {"out.gif", "out.bmp", "out", "out.png.txt"})
        QTest::newRow(name) << "data/curData12_5.txt" << name << QStringList() << 4 << name << "not a picture format";
    QTest::newRow("bad size") << "data/curData12_5.txt" << out << QStringList{"--size", "817by305"} << 2 << "817by305"
                              << "WIDTHxHEIGHT";
    // An empty output makes the test leave out --output altogether, not pass an empty value.
    QTest::newRow("no output named") << "data/curData12_5.txt" << QString() << QStringList() << 2 << "--output"
                                     << "missing";
    // The output naming the sample file itself must be refused before anything is written.
    QTest::newRow("output is the sample file") << "data/curData12_5.txt" << "data/curData12_5.txt" << QStringList() << 2
                                               << "curData12_5.txt" << "sample file itself";
}

void TestRenderCommand::errorsAreOneLineAndLeaveNoFile()
{
    QFETCH(QString, sampleFile);
    QFETCH(QString, output);
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    // Relative names are resolved under m_folder.
    const QString sample = QFileInfo(sampleFile).isAbsolute() ? sampleFile : m_folder.file(sampleFile);
    QStringList arguments{"--render", sample};
    if (!output.isEmpty())
        arguments << "--output" << m_folder.file(output);
    // Hidden entries count too, so a temporary file left by a failed write would show up in the
    // comparison below.
    const QStringList before = QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Rebuilt with the same 501 samples as initTestCase, so it equals the untouched file.
    const QByteArray dayBefore = dayOfSamples(501);

    const Run run = runSeatwatch(arguments + more);
    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromLocal8Bit(run.err);
    // Exactly one line: the "seatwatch: " prefix, one newline and that newline at the end.
    QVERIFY2(err.startsWith(QLatin1String("seatwatch: ")) && err.endsWith(QLatin1Char('\n')) && err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));
    // Either separator form is accepted, because the message may show the path in native form.
    QVERIFY2(err.contains(QDir::toNativeSeparators(named)) || err.contains(named), qPrintable(err));
    QVERIFY2(err.contains(reason, Qt::CaseInsensitive), qPrintable(err));
    // No new, partial or renamed file may remain in the folder after the failure.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QFile day(m_day);
    QVERIFY(day.open(QIODevice::ReadOnly));
    QCOMPARE(day.readAll(), dayBefore); // the sample file is never touched
}

void TestRenderCommand::failedRenderKeepsAnEarlierPicture()
{
    const QString png = m_folder.file(QStringLiteral("report.png"));
    // A good first render leaves a picture that the failing second run must not replace.
    QCOMPARE(runSeatwatch({"--render", m_day, "--output", png}).exitCode, 0);
    QFile first(png);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray picture = first.readAll();
    first.close();
    const Run run = runSeatwatch({"--render", QFINDTESTDATA("../fixtures/reader/bad_count_line4.txt"), "--output", png});
    // Exit 3 is the sample-file failure. The earlier bytes must survive it unchanged, not be
    // truncated or half-written.
    QCOMPARE(run.exitCode, 3);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), picture);
    QVERIFY(QFile::remove(png));
}

void TestRenderCommand::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("absentDisplay");
    // Words the help text must contain, including the "window" mode beside the render options.
    const QStringList options{"--render", "--output", "--size", "--no-legend", "--help", "window"};
    // The version output must contain this whole line, trailing newline included.
    const QStringList version{QStringLiteral("seatwatch ") + seatwatch::about::versionNumbers() + QLatin1Char('\n')};
    // Each spelling is run twice: with no display at all, and with a display named that is not
    // there.
    for (const bool absent : {false, true}) {
        const char *where = absent ? "a display named that is not there" : "no display";
        for (const char *help : {"--help", "-h", "--help-all"})
            QTest::addRow("%s, %s", help, where) << QString::fromLatin1(help) << options << absent;
        for (const char *v : {"--version", "-v"})
            QTest::addRow("%s, %s", v, where) << QString::fromLatin1(v) << version << absent;
    }
}

void TestRenderCommand::helpAndVersionNeedNoDisplay()
{
    // Each spelling prints and ends before any display is opened: the man pages are made from
    // them on build machines without one, and a display that is named but not there (the X
    // platform asked for by name) must not matter either.
    QFETCH(QString, option);
    QFETCH(QStringList, shown);
    QFETCH(bool, absentDisplay);
    QProcessEnvironment display;
    if (absentDisplay) {
        // Names a display for the X platform that the row expects to be unreachable.
        display.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
        display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    // The option is passed alone, without --render.
    const Run run = runSeatwatch({option}, display);
    QCOMPARE(run.exitCode, 0);
    for (const QString &text : shown)
        QVERIFY2(run.out.contains(text.toUtf8()), qPrintable(text));
    // Nothing at all may reach standard error, even with the unreachable display named.
    QCOMPARE(run.err, QByteArray());
}

// The test process itself creates no GUI application; all rendering happens in the child process.
QTEST_GUILESS_MAIN(TestRenderCommand)
#include "tst_rendercommand.moc"
