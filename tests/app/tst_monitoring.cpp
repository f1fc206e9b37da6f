// Automatic monitoring and "Get Data Now" through the real main window: countdown, blinking
// status light, period count, hourglass and the whole road of one sample to the chart.
#include "MainWindowRig.h"
#include "PlantedPath.h"
#include "chart/LicChart.h"
#include "data/MonitorScheduler.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace seatwatch;

namespace {

// Exercises automatic monitoring and Get Data Now on a real main window built by MainWindowRig.
// The countdown is driven by direct calls to licDataTimer_Timer and the status light by calls to
// workingTimer_Timer, so no test waits for those timers. A shell collector in the temporary
// program folder appends a line to runs.txt on each run; extra shell commands can make it wait for
// a "go" file or append a sample, so tests can count runs and hold a sample open. Samples end
// asynchronously, so waitForSample polls isCollecting. The light is judged by the centre pixel of
// the status button's pixmap, which shows light_on.ico or light_off.ico from the program folder;
// tests write, plant, half-write or replace those files.
const QByteArray threeSamples = "12-05-2026;09:00;licsrv;8;4;4;anna\r\n"
                                "12-05-2026;09:15;licsrv;8;6;2;anna bert\r\n"
                                "12-05-2026;09:30;licsrv;8;5;3;bert\r\n";

// A collector that counts its runs and leaves a three-sample day file for 5 December.
void installCollector(MainWindowRig &rig, const QByteArray &extra = QByteArray())
{
    QVERIFY(rig.folder.writeFile("data/curData12_5.txt", threeSamples));
    // Extra commands follow the counter after "; ", so a run is counted before it starts waiting
    // or appending.
    QVERIFY(rig.folder.writeCollector("echo run >> runs.txt" + (extra.isEmpty() ? "" : "; " + extra)));
}

int collectorRuns(const MainWindowRig &rig)
{
    QFile f(rig.folder.file("runs.txt"));
    // Each run adds one line, so newlines count runs; no file means no run yet.
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

void selectPeriod(MainWindowRig &rig, const QString &minutes)
{
    rig.ui().cmQueryMin->setCurrentText(minutes);
    // On a non-editable combo box, setCurrentText only selects an existing item, so the comparison
    // fails for a text missing from the list.
    QCOMPARE(rig.ui().cmQueryMin->currentText(), minutes);
}

void switchMonitoring(MainWindowRig &rig, bool on)
{
    rig.setMonitoring(on);
    QCOMPARE(rig.ui().cbTurnOnLicense->isChecked(), on);
}

// A sample runs on after the tick or click that started it; this waits for its end.
void waitForSample(MainWindowRig &rig)
{
    // A sample may take up to 20 seconds before the test gives up.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.window->isCollecting(), 20000);
}

bool isBusy(const MainWindowRig &rig)
{
    return rig.window->cursor().shape() == Qt::WaitCursor;
}

QRgb lightColour(const MainWindowRig &rig)
{
    // Pixel (16,16) is the centre of the 32 x 32 icons that saveIcon writes.
    return rig.ui().butLicStatus->pixmap().toImage().pixel(16, 16);
}

bool saveIcon(const TempProgramFolder &folder, const QString &name, const QColor &colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(folder.file(name), "ICO");
}

// Blinks the light through whole rounds of five ticks until a lit tick shows colour.
bool litColourWithin(MainWindowRig &rig, const QColor &colour, int timeoutMs)
{
    // Five ticks per poll make up one whole blink round, so each poll passes through the lit
    // picture once; qWaitFor keeps polling, with events processed in between, until timeoutMs.
    return QTest::qWaitFor(
        [&] {
            bool seen = false;
            for (int i = 0; i < 5; ++i) {
                rig.window->workingTimer_Timer();
                seen = seen || lightColour(rig) == colour.rgb();
            }
            return seen;
        },
        timeoutMs);
}

} // namespace

class TestMonitoring : public QObject {
    Q_OBJECT
private slots:
    void getTimeInc_data();
    void getTimeInc();
    void switchingOnAndOff();
    void switchingOnAgainStartsAfresh();
    void debugModeShortensTheMinute();
    void countdown_data();
    void countdown();
    void getDataNowDuringCountdown();
    void hourglassOnlyWhileSampling();
    void getDataNowChartsTheDayFile();
    void failedSampleKeepsMonitoringOn();
    void overlappingRequestsRunOneCollector();
    void blinkPhases_data();
    void blinkPhases();
    void missingIconKeepsLastPicture();
    void plantedIconsNeitherBlockNorShow();
    void replacedIconShows_data();
    void replacedIconShows();
    void noPeriodSelectedIsReported();
};

void TestMonitoring::getTimeInc_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("periods");
    // Each count is 720 divided by the minutes, rounded: 7 gives 102.86 → 103, and 50 gives 14.4 →
    // 14.
    const int expected[] = {720, 360, 240, 180, 144, 120, 103, 90, 80, 72, 48, 36, 24, 18, 14, 12};
    const char *items[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30", "40", "50", "60"};
    for (int i = 0; i < 16; ++i)
        QTest::newRow(items[i]) << items[i] << expected[i];
}

void TestMonitoring::getTimeInc()
{
    QFETCH(QString, minutes);
    QFETCH(int, periods);
    MainWindowRig rig;
    selectPeriod(rig, minutes);
    // The window's getTimeInc and MonitorScheduler::timeIncFor must agree.
    QCOMPARE(int(rig.window->getTimeInc()), periods);
    QCOMPARE(int(MonitorScheduler::timeIncFor(minutes.toInt())), periods);
}

void TestMonitoring::switchingOnAndOff()
{
    MainWindowRig rig(true);
    switchMonitoring(rig, true);
    const MainControls &ui = rig.ui();
    QVERIFY(ui.butLicStatus->isVisible());
    QVERIFY(ui.timeLeftLbl->isVisible());
    // The countdown starts at the selected period, 10 minutes by default.
    QCOMPARE(ui.timeLeftLbl->text(), QStringLiteral("Time Left: 10"));
    QVERIFY(ui.licDataTimer->isActive());
    // The minute timer ticks every 60000 ms and the light every 100 ms.
    QCOMPARE(ui.licDataTimer->interval(), 60000);
    QVERIFY(ui.workingTimer->isActive());
    QCOMPARE(ui.workingTimer->interval(), 100);
    // The period cannot be changed while monitoring runs.
    QVERIFY(!ui.cmQueryMin->isEnabled());

    switchMonitoring(rig, false);
    QVERIFY(!ui.butLicStatus->isVisible());
    QVERIFY(!ui.timeLeftLbl->isVisible());
    QVERIFY(!ui.licDataTimer->isActive());
    QVERIFY(!ui.workingTimer->isActive());
    QVERIFY(ui.cmQueryMin->isEnabled());
    QCOMPARE(collectorRuns(rig), 0); // switching takes no sample
    QVERIFY(rig.sink.boxes.isEmpty());
}

void TestMonitoring::switchingOnAgainStartsAfresh()
{
    MainWindowRig rig(true);
    installCollector(rig);
    switchMonitoring(rig, true);
    // Two ticks from 10 leave 8.
    rig.window->licDataTimer_Timer();
    rig.window->licDataTimer_Timer();
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 8"));
    switchMonitoring(rig, false);
    selectPeriod(rig, "5");
    switchMonitoring(rig, true);
    // Switching on again reloads the countdown from the newly selected 5, not from the earlier 8.
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 5"));
    rig.window->licDataTimer_Timer();
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 4"));
}

void TestMonitoring::debugModeShortensTheMinute()
{
    MainWindowRig rig(true);
    rig.ui().lblDebug->show();
    switchMonitoring(rig, true);
    // With the debug label shown, a minute tick lasts 6000 ms instead of 60000.
    QCOMPARE(rig.ui().licDataTimer->interval(), 6000);
}

void TestMonitoring::countdown_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QStringList>("labels"); // after each tick
    QTest::addColumn<QList<int>>("runs");    // collector runs after each tick
    // The label never shows 0: the countdown is reloaded before it is shown.
    QTest::newRow("every minute") << "1" << QStringList{"1", "1", "1"} << QList<int>{1, 2, 3};
    // At 3 minutes, ticks show 2 and 1; the third tick reaches zero, runs the collector and shows
    // 3 again, so runs rise on ticks 3 and 6.
    QTest::newRow("every three minutes") << "3" << QStringList{"2", "1", "3", "2", "1", "3"}
                                         << QList<int>{0, 0, 1, 1, 1, 2};
}

void TestMonitoring::countdown()
{
    QFETCH(QString, minutes);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, runs);
    MainWindowRig rig(true);
    installCollector(rig);
    selectPeriod(rig, minutes);
    switchMonitoring(rig, true);
    QCOMPARE(rig.ui().timeLeftLbl->text(), "Time Left: " + minutes);
    // The detail text is replaced so the check after the loop can see whether the automatic sample
    // put the hint back.
    rig.ui().txtDetail->setPlainText("kept");
    for (int i = 0; i < labels.size(); ++i) {
        rig.window->licDataTimer_Timer();
        QCOMPARE(rig.ui().timeLeftLbl->text(), "Time Left: " + labels[i]);
        waitForSample(rig);
        QCOMPARE(collectorRuns(rig), runs[i]);
    }
    QVERIFY(rig.sink.boxes.isEmpty());
    // An automatic sample puts the hint back: no bar's detail of the earlier chart stands.
    QCOMPARE(rig.ui().txtDetail->property("exactText").toString(),
             QStringLiteral("<Double Click on graph bar for more detail>\r\n"));
    QVERIFY(!isBusy(rig));
}

void TestMonitoring::getDataNowDuringCountdown()
{
    MainWindowRig rig(true);
    installCollector(rig);
    selectPeriod(rig, "5");
    switchMonitoring(rig, true);
    rig.window->licDataTimer_Timer();
    rig.window->licDataTimer_Timer();
    // Two ticks from 5 leave 3.
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 3"));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    waitForSample(rig);
    QCOMPARE(collectorRuns(rig), 1);
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 3")); // left alone
    rig.window->licDataTimer_Timer();
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 2"));
    QVERIFY(rig.ui().licDataTimer->isActive());
}

void TestMonitoring::hourglassOnlyWhileSampling()
{
    MainWindowRig rig(true);
    // The collector blocks until a "go" file appears, holding the sample open while the cursor is
    // checked.
    installCollector(rig, "while [ ! -e go ]; do sleep 0.05; done");
    rig.ui().txtDetail->setPlainText("old detail");
    QVERIFY(!isBusy(rig));
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    QVERIFY(rig.window->isCollecting());
    // The wait cursor is on as soon as the click starts the sample.
    QVERIFY(isBusy(rig));
    QVERIFY(rig.folder.writeFile("go", ""));
    waitForSample(rig);
    QVERIFY(!isBusy(rig));
    // "Get Data Now" puts the hint back (the tag, without a line break).
    QCOMPARE(rig.ui().txtDetail->toPlainText(), QStringLiteral("<Double Click on graph bar for more detail>"));

    // However the sample ends: here with no collector and no day file, one box that says both.
    QFile::remove(rig.folder.file(collectorFileName()));
    // With both removed, the sample fails both at running the collector and at reading the day
    // file.
    QFile::remove(rig.folder.file("data/curData12_5.txt"));
    bool busyUnderTheBoxes = true;
    // onShow runs for each box and records whether the wait cursor was still on when it appeared.
    rig.sink.onShow = [&](const RecordedBox &) { busyUnderTheBoxes = busyUnderTheBoxes && isBusy(rig); };
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton);
    waitForSample(rig);
    QCOMPARE(rig.sink.boxes.size(), 1);
    QVERIFY(busyUnderTheBoxes); // the box belongs to the sample
    QVERIFY(!isBusy(rig));
}

void TestMonitoring::getDataNowChartsTheDayFile()
{
    MainWindowRig rig(true);
    // The collector appends a fourth sample, 09:45 with 7 in use, so the chart must include data
    // this very run added.
    installCollector(rig, "printf '12-05-2026;09:45;licsrv;8;7;1;anna bert carl\\r\\n' >> data/curData12_5.txt");
    const MainControls &ui = rig.ui();
    QVERIFY(!ui.MSChart1->isVisible());
    QTest::mouseClick(ui.butGetData, Qt::LeftButton);
    waitForSample(rig);
    QVERIFY(rig.sink.boxes.isEmpty());
    QVERIFY(ui.MSChart1->isVisible());
    // The chart has one row labelled "Time" and one column per sample, each labelled with its time
    // and its fifth field.
    QCOMPARE(ui.MSChart1->rowCount(), 1);
    QCOMPARE(ui.MSChart1->rowLabel(1), QStringLiteral("Time"));
    const QStringList labels{"09:00(4)", "09:15(6)", "09:30(5)", "09:45(7)"};
    QCOMPARE(ui.MSChart1->columnCount(), labels.size());
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(ui.MSChart1->columnLabel(i + 1), labels[i]);
    // Row 1, column 4 holds the 7 from the appended sample.
    QCOMPARE(ui.MSChart1->value(1, 4), 7.0);
    QCOMPARE(ui.swTitleLbl->text(), QStringLiteral("12-05-2026 (licsrv)"));
    QCOMPARE(rig.window->samples().size(), 4);
    // The chart covers the no-data label.
    QVERIFY(ui.MSChart1->geometry().contains(ui.loadDataLabel->geometry()));
    // Among siblings, later children are drawn above earlier ones, so the chart's higher index
    // puts it over the label.
    QVERIFY(ui.frameMainTabStrip->children().indexOf(ui.MSChart1)
            > ui.frameMainTabStrip->children().indexOf(ui.loadDataLabel));
}

void TestMonitoring::failedSampleKeepsMonitoringOn()
{
    MainWindowRig rig(true);
    // At 2 minutes the second tick starts the sample, and no collector or day file has been set
    // up.
    selectPeriod(rig, "2");
    switchMonitoring(rig, true);
    rig.window->licDataTimer_Timer();
    rig.window->licDataTimer_Timer(); // sample: no collector, no day file
    waitForSample(rig);
    // One box: the collector could not be run, so there is no data today, and what to do.
    QCOMPARE(rig.sink.boxes.size(), 1);
    const QString text = rig.sink.boxes[0].text;
    QVERIFY2(text.contains("\r\nCould not execute --> ") && text.contains("\r\nNo current data found: ")
                 && text.endsWith("See \"Setting up the collector\" in the user guide (Help > Content)."),
             qPrintable(text));
    QCOMPARE(rig.sink.boxes[0].title, QStringLiteral("Seatwatch"));
    // The countdown is reloaded to 2 and the timer keeps running after the failure.
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 2"));
    QVERIFY(rig.ui().licDataTimer->isActive());
    // No placeholder values as if they were samples: the no-data label stays.
    QVERIFY(!rig.ui().MSChart1->isVisible());
    QVERIFY(rig.ui().loadDataLabel->isVisible());
    // The detail box notes when the failed sample happened.
    QVERIFY(rig.ui().txtDetail->toPlainText().contains("Last sample failed at "));
}

void TestMonitoring::overlappingRequestsRunOneCollector()
{
    MainWindowRig rig(true);
    installCollector(rig, "while [ ! -e go ]; do sleep 0.05; done");
    // A 1-minute period makes every tick start a sample.
    selectPeriod(rig, "1");
    switchMonitoring(rig, true);
    rig.window->licDataTimer_Timer();
    QVERIFY(rig.window->isCollecting());
    rig.window->licDataTimer_Timer();                          // a countdown tick during the sample
    QTest::mouseClick(rig.ui().butGetData, Qt::LeftButton); // and an impatient click
    // blinkCount reaching 3 while the collector waits shows that the light keeps ticking during
    // the sample.
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->scheduler().blinkCount() >= 3, 20000); // the light blinks during the wait
    QVERIFY(rig.folder.writeFile("go", ""));
    waitForSample(rig);
    // The tick and the click made during the run start no second collector.
    QCOMPARE(collectorRuns(rig), 1);
    QCOMPARE(rig.ui().timeLeftLbl->text(), QStringLiteral("Time Left: 1"));
    QVERIFY(!isBusy(rig));
}

void TestMonitoring::blinkPhases_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<bool>>("lit");
    QTest::addColumn<int>("end");
    // From 0, ticks take the count to 1 through 6, and only 5 is lit. From 9998, the count goes
    // 9999, 10000, 0, 1, 2, 3, 4, 5, lit at 10000, 0 and 5, and ends at 5.
    QTest::newRow("one tick in five") << 0 << QList<bool>{false, false, false, false, true, false} << 6;
    // At the wrap 10000 and 0 follow each other: two lit ticks, then four dark.
    QTest::newRow("wrap at 10000") << 9998 << QList<bool>{false, true, true, false, false, false, false, true} << 5;
}

void TestMonitoring::blinkPhases()
{
    QFETCH(int, start);
    QFETCH(QList<bool>, lit);
    QFETCH(int, end);
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(saveIcon(folder, "light_on.ico", QColor(0, 255, 0)));
        QVERIFY(saveIcon(folder, "light_off.ico", QColor(0, 64, 0)));
    });
    // The start count is reached by ticking that many times.
    for (int i = 0; i < start; ++i)
        rig.window->workingTimer_Timer();
    QCOMPARE(rig.window->scheduler().blinkCount(), start);
    for (int i = 0; i < lit.size(); ++i) {
        rig.window->workingTimer_Timer();
        // Each tick shows exactly one of the two pictures, told apart by colour.
        QCOMPARE(lightColour(rig) == QColor(0, 255, 0).rgb(), lit[i]);
        QCOMPARE(lightColour(rig) == QColor(0, 64, 0).rgb(), !lit[i]);
    }
    QCOMPARE(rig.window->scheduler().blinkCount(), end);
}

void TestMonitoring::missingIconKeepsLastPicture()
{
    MainWindowRig rig(true, [](TempProgramFolder &folder) { QVERIFY(saveIcon(folder, "light_on.ico", QColor(255, 0, 0))); });
    for (int i = 0; i < 5; ++i)
        rig.window->workingTimer_Timer(); // the fifth is lit
    QCOMPARE(lightColour(rig), QColor(255, 0, 0).rgb());
    rig.window->workingTimer_Timer(); // light_off.ico is missing
    QCOMPARE(lightColour(rig), QColor(255, 0, 0).rgb());
    // The missing picture raises no box.
    QVERIFY(rig.sink.boxes.isEmpty());
}

// A FIFO where the lit picture belongs would block the window at its start; a link would show
// whatever it points to. Neither is read; a real picture put there later shows.
void TestMonitoring::plantedIconsNeitherBlockNorShow()
{
    QTemporaryDir elsewhere;
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    QVERIFY(red.save(elsewhere.filePath(QStringLiteral("red.ico")), "ICO"));
    MainWindowRig rig(true, [&elsewhere](TempProgramFolder &folder) {
        // A FIFO takes the lit picture's place, and a symbolic link to a red icon takes the dark
        // picture's place.
        QVERIFY(planted::plant(QStringLiteral("fifo"), folder.file("light_on.ico")));
        QVERIFY(planted::plant(QStringLiteral("link"), folder.file("light_off.ico"), elsewhere.filePath("red.ico")));
    });
    for (int i = 0; i < 10; ++i) {
        rig.window->workingTimer_Timer();
        // Red on any tick would mean the link had been followed.
        QVERIFY(lightColour(rig) != QColor(255, 0, 0).rgb());
    }
    // The FIFO is still a FIFO afterwards, so it was neither replaced nor removed.
    QCOMPARE(planted::describe(rig.folder.file("light_on.ico")), QByteArray("fifo"));
    QVERIFY(rig.sink.boxes.isEmpty());

    // Once the FIFO is gone and a real blue icon takes its place, the lit picture turns blue
    // within 10 seconds.
    QVERIFY(QFile::remove(rig.folder.file("light_on.ico")));
    QVERIFY(saveIcon(rig.folder, "light_on.ico", QColor(0, 0, 255)));
    QVERIFY(litColourWithin(rig, QColor(0, 0, 255), 10000));
}

void TestMonitoring::replacedIconShows_data()
{
    QTest::addColumn<bool>("renamedOver");
    QTest::newRow("written in place") << false;
    QTest::newRow("renamed over the old one") << true;
}

void TestMonitoring::replacedIconShows()
{
    QFETCH(bool, renamedOver);
    MainWindowRig rig(true, [](TempProgramFolder &folder) {
        QVERIFY(saveIcon(folder, "light_on.ico", QColor(255, 0, 0)));
        QVERIFY(saveIcon(folder, "light_off.ico", QColor(64, 0, 0)));
    });
    // The red lit picture shows within 1 second.
    QVERIFY(litColourWithin(rig, QColor(255, 0, 0), 1000));

    // Half a picture, as a copy caught mid-write, never shows.
    QByteArray blue;
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 255));
        QBuffer buffer(&blue);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "ICO"));
    }
    // Only the first half of a valid blue ICO is written over the lit picture.
    QVERIFY(rig.folder.writeFile("light_on.ico", blue.left(blue.size() / 2)));
    // For three settle periods the partial file never shows as blue.
    QVERIFY(!litColourWithin(rig, QColor(0, 0, 255), 3 * StatusLight::SettleMs));
    // Meanwhile the light keeps showing one of the two earlier pictures.
    QVERIFY(lightColour(rig) == QColor(255, 0, 0).rgb() || lightColour(rig) == QColor(64, 0, 0).rgb());

    // The full blue icon arrives either by rename over the old file or by a write in place.
    if (renamedOver) {
        QVERIFY(rig.folder.writeFile("new.ico", blue));
        QFile::remove(rig.folder.file("light_on.ico"));
        QVERIFY(QFile::rename(rig.folder.file("new.ico"), rig.folder.file("light_on.ico")));
    } else {
        QVERIFY(rig.folder.writeFile("light_on.ico", blue));
    }
    // The complete blue picture shows within 20 seconds.
    QVERIFY(litColourWithin(rig, QColor(0, 0, 255), 20000));
    // The dark picture was not replaced and stays.
    rig.window->workingTimer_Timer();
    QCOMPARE(lightColour(rig), QColor(64, 0, 0).rgb());
}

void TestMonitoring::noPeriodSelectedIsReported()
{
    MainWindowRig rig(true);
    // Index -1 leaves no period selected, so getTimeInc yields 0.
    rig.ui().cmQueryMin->setCurrentIndex(-1);
    QCOMPARE(int(rig.window->getTimeInc()), 0);
    switchMonitoring(rig, true);
    // Two boxes appear: first the time-increment failure, then the failure to switch on, titled
    // "Error...".
    QCOMPARE(rig.sink.boxes.size(), 2);
    QVERIFY(rig.sink.boxes[0].text.contains("* Could not get time increment value: getTimeInc()\r\n"));
    QVERIFY(rig.sink.boxes[1].text.contains("* Could not turn on license: cbTurnOnLicense()\r\n"));
    QCOMPARE(rig.sink.boxes[1].title, QStringLiteral("Error..."));
    QVERIFY(!rig.ui().licDataTimer->isActive()); // the steps after the failure are not done
    // The check box stays checked even though monitoring did not start.
    QVERIFY(rig.ui().cbTurnOnLicense->isChecked());
}

QTEST_MAIN(TestMonitoring)
#include "tst_monitoring.moc"
