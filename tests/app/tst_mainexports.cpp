// What the main window adds for reports: today's chart at start, the File menu's exports and
// their failures, and the user guide from Help > Content and F1.
#include "MainWindowRig.h"
#include "about/UserGuideWindow.h"
#include "chart/LicChart.h"
#include "data/SampleCsv.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace seatwatch;

namespace {
// Drives a full main window through MainWindowRig, whose temporary program folder is prepared by a
// setup callback. It checks that today's day file is charted at start and that the File menu's two
// exports are enabled only while a chart is shown. It also checks what those exports write or
// report. A fake chooser answers each save dialog through chooseSave and records every request, so
// tests can check the starting folder and the filter offered. The user guide is opened with F1 and
// with the Content action and observed through aboutWindows(). kToday holds three samples of one
// day; the second has a user field with a comma and quotes for the CSV check.
const QByteArray kToday = "12-05-2026;09:00;lichost1;25;3;22;anna\r\n"
                          "12-05-2026;09:10;lichost1;25;25;0;anna, bert \"b\" jürgen\r\n"
                          "12-05-2026;09:20;lichost1;25;7;18;carl\r\n";

// A program folder with today's day file and a collector that leaves a trace if it ever runs.
void todayWritten(TempProgramFolder &folder)
{
    // The collector only appends to collector-ran.txt, so the file's absence later shows that the
    // window charted the day file at start without running the collector.
    QVERIFY(folder.writeFile(QStringLiteral("data/curData12_5.txt"), kToday));
    QVERIFY(folder.writeCollector("echo run >> collector-ran.txt"));
}

void nothingYet(TempProgramFolder &folder)
{
    // No day file is written, so start finds nothing to chart.
    QVERIFY(folder.writeCollector("echo run >> collector-ran.txt"));
}

QByteArray contentOf(const QString &fileName)
{
    QFile f(fileName);
    // A file that cannot be opened reads as an empty array, so a missing export fails the
    // comparison instead of aborting the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestMainExports : public QObject {
    Q_OBJECT
private slots:
    void todaysFileIsChartedAtStart();
    void withoutTodaysFileTheNoDataLabelStays();
    void exportsFollowTheChart();
    void exportsWriteWhatTheChartShows();
    void failedExportSaysWhyAndLeavesNothing();
    void pictureHasTheFormatTheNameNames_data();
    void pictureHasTheFormatTheNameNames();
    void userGuideOpensFromMenuAndF1();
};

void TestMainExports::todaysFileIsChartedAtStart()
{
    MainWindowRig rig(true, todayWritten);
    const MainControls &ui = rig.ui();
    QVERIFY(!ui.MSChart1->isHidden());
    QCOMPARE(ui.MSChart1->columnCount(), 3);
    // Columns count from 1, so column 2 is the 09:10 sample, labelled with its time and its fifth
    // field, 25.
    QCOMPARE(ui.MSChart1->columnLabel(2), QStringLiteral("09:10(25)"));
    QCOMPARE(ui.swTitleLbl->text(), QStringLiteral("12-05-2026 (lichost1)"));
    QCOMPARE(ui.MSChart1->ceilingRuns().size(), 1); // with its licence ceiling
    QVERIFY(rig.sink.boxes.isEmpty());
    QVERIFY(ui.ExportChart->isEnabled() && ui.ExportSamples->isEnabled());
    QVERIFY(!rig.window->isCollecting());
    QVERIFY(!QFileInfo::exists(rig.folder.file(QStringLiteral("collector-ran.txt"))));
}

void TestMainExports::withoutTodaysFileTheNoDataLabelStays()
{
    MainWindowRig rig(true, nothingYet);
    const MainControls &ui = rig.ui();
    QVERIFY(ui.MSChart1->isHidden());
    QVERIFY(ui.loadDataLabel->isVisible());
    QVERIFY(rig.sink.boxes.isEmpty());
    QVERIFY(!ui.ExportChart->isEnabled() && !ui.ExportSamples->isEnabled()); // nothing to export yet
    QVERIFY(!rig.window->isCollecting());
    QVERIFY(!QFileInfo::exists(rig.folder.file(QStringLiteral("collector-ran.txt"))));
}

void TestMainExports::exportsFollowTheChart()
{
    // Charted at start; then the day file is emptied and a sample brings the no-data label back.
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(folder.writeFile(QStringLiteral("data/curData12_5.txt"), kToday));
        QVERIFY(folder.writeCollector("true"));
    });
    QVERIFY(rig.ui().ExportChart->isEnabled());
    // The collector here is "true", which writes nothing, so the emptied day file is still empty
    // when the sample reads it.
    QVERIFY(rig.folder.writeFile(QStringLiteral("data/curData12_5.txt"), QByteArray()));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    // The wait ends only once the sample is over and the chart is hidden again, bounded by 60
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting() && rig.ui().MSChart1->isHidden(), 60000);
    QVERIFY(!rig.ui().ExportChart->isEnabled() && !rig.ui().ExportSamples->isEnabled());
}

void TestMainExports::exportsWriteWhatTheChartShows()
{
    MainWindowRig rig(true, todayWritten);
    const QString png = rig.folder.file(QStringLiteral("reports/today.png"));
    // The reports folder is created first; exporting into a folder that does not exist is the
    // failure case further down.
    QVERIFY(QDir().mkpath(QFileInfo(png).path()));
    rig.chooser.chooseSave(png);
    rig.ui().ExportChart->trigger();
    QVERIFY(rig.sink.boxes.isEmpty());
    const QImage picture(png);
    // The picture's height follows the title label's height, so resizing that label moves the
    // expected height.
    QCOMPARE(picture.size(), QSize(817, rig.ui().swTitleLbl->height() + 305));
    // The first save dialog starts in the program folder.
    QCOMPARE(rig.chooser.saveRequests.constLast().initialFolder, rig.folder.path());

    const QString csv = rig.folder.file(QStringLiteral("reports/today.csv"));
    rig.chooser.chooseSave(csv);
    rig.ui().ExportSamples->trigger();
    QVERIFY(rig.sink.boxes.isEmpty());
    // The file must match exportCsv applied to the window's samples byte for byte.
    QCOMPARE(contentOf(csv), exportCsv(rig.window->samples()));
    QCOMPARE(contentOf(csv).count("\r\n"), 4); // header and the three samples of the day
    // The user field with a comma and quotes is written in quotes, with each inner quote doubled.
    QVERIFY(contentOf(csv).contains("\"anna, bert \"\"b\"\" jürgen\""));
    // The next dialog opens where the last export went.
    rig.chooser.chooseSave(QString());
    rig.ui().ExportChart->trigger();
    QCOMPARE(QDir(rig.chooser.saveRequests.constLast().initialFolder), QDir(QFileInfo(png).path()));
}

void TestMainExports::failedExportSaysWhyAndLeavesNothing()
{
    MainWindowRig rig(true, todayWritten);
    // "no such folder" is never created, so the write has nowhere to go.
    const QString chosen = rig.folder.file(QStringLiteral("no such folder/today.csv"));
    rig.chooser.chooseSave(chosen);
    rig.ui().ExportSamples->trigger();
    QCOMPARE(rig.sink.boxes.size(), 1);
    QCOMPARE(rig.sink.boxes[0].icon, BoxIcon::Exclamation);
    QVERIFY2(rig.sink.boxes[0].text.contains(chosen), qPrintable(rig.sink.boxes[0].text));
    // The failure leaves no file at the chosen path.
    QVERIFY(!QFileInfo::exists(chosen));
}

void TestMainExports::pictureHasTheFormatTheNameNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic"); // empty: refused
    // These are the signature bytes a JPEG and a PNG file begin with.
    const QByteArray jpeg("\xFF\xD8\xFF", 3);
    const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QTest::newRow("today.jpg") << "today.jpg" << jpeg;
    QTest::newRow("today.JPEG") << "today.JPEG" << jpeg;
    QTest::newRow("today.png") << "today.png" << png;
    QTest::newRow("today (typed without suffix)") << "today" << png;
    QTest::newRow("today.gif") << "today.gif" << QByteArray();
    QTest::newRow("today.bmp") << "today.bmp" << QByteArray();
}

void TestMainExports::pictureHasTheFormatTheNameNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    MainWindowRig rig(true, todayWritten);
    const QString chosen = rig.folder.file(QStringLiteral("reports/") + name);
    QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
    rig.chooser.chooseSave(chosen);
    rig.ui().ExportChart->trigger();
    // The dialog's filter offers *.jpg whatever name is then chosen.
    QVERIFY(rig.chooser.saveRequests.constLast().filter.contains(QLatin1String("*.jpg")));
    // Hidden files are listed too, so a leftover hidden temporary file would make the list differ.
    const QStringList written = QDir(QFileInfo(chosen).path()).entryList(QDir::Files | QDir::Hidden);
    if (magic.isEmpty()) {
        QCOMPARE(rig.sink.boxes.size(), 1);
        QCOMPARE(rig.sink.boxes[0].icon, BoxIcon::Exclamation);
        // The refusal is a single line that names the path in native separators, followed by ":
        // not a picture format".
        QCOMPARE(rig.sink.boxes[0].text.count(QLatin1Char('\n')), 0); // one line
        QVERIFY2(rig.sink.boxes[0].text.contains(QDir::toNativeSeparators(chosen) + ": not a picture format"),
                 qPrintable(rig.sink.boxes[0].text));
        QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
        return;
    }
    QVERIFY(rig.sink.boxes.isEmpty());
    // With no dot in the typed name, the file actually written is that name plus ".png".
    const QString file = name.contains('.') ? chosen : chosen + QStringLiteral(".png");
    // The folder may hold exactly one file: the picture, under the name just derived.
    QCOMPARE(written, QStringList{QFileInfo(file).fileName()});
    QVERIFY(contentOf(file).startsWith(magic));
    QCOMPARE(QImage(file).size(), QSize(817, rig.ui().swTitleLbl->height() + 305));
}

void TestMainExports::userGuideOpensFromMenuAndF1()
{
    MainWindowRig rig(true, nothingYet);
    QVERIFY(!rig.window->aboutWindows().guideWindow());
    // F1 is delivered as a key event, so the window must be active first.
    rig.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QTest::keyClick(rig.window.get(), Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->aboutWindows().guideWindow() && rig.window->aboutWindows().guideWindow()->isVisible(), 10000);
    UserGuideWindow *guide = rig.window->aboutWindows().guideWindow();
    QVERIFY(guide->browser()->document()->toPlainText().contains(QLatin1String("What the chart shows")));

    // Closed, then opened again from the menu: a fresh window.
    guide->close();
    // guideWindow() turns null once the guide is closed, and the Content action then opens a new
    // window.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->aboutWindows().guideWindow(), 10000);
    rig.ui().content->trigger();
    QVERIFY(rig.window->aboutWindows().guideWindow() && rig.window->aboutWindows().guideWindow()->isVisible());
    QVERIFY(rig.sink.boxes.isEmpty());
    // Closing the main window takes the guide with it.
    rig.window->close();
    // Closing the main window also turns guideWindow() null.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->aboutWindows().guideWindow(), 10000);
}

QTEST_MAIN(TestMainExports)
#include "tst_mainexports.moc"
